// The base of every object that the module hands to the host or to a channel: a hidden window on which host message
// codes arrive, and an interface table that the host queries by GUID.
#pragma once

#include <memory>

#include "core/module_interfaces.h"
#include "platform/message_window.h"

namespace quorvel {

// Module objects live for the life of the process: reference counting does nothing, and nobody frees them through
// an interface.
class TInterfaceModule {
 public:
  TInterfaceModule() = default;
  TInterfaceModule(const TInterfaceModule&) = delete;
  TInterfaceModule& operator=(const TInterfaceModule&) = delete;
  virtual ~TInterfaceModule() = default;

  // The hidden window, made on the first call on the calling thread, which then handles its messages.
  HWND GetHandle();
  // Null until GetHandle made the window.
  HWND Handle() const { return window_ ? window_->Handle() : nullptr; }

  // The object's interface table: S_OK and the interface, or E_NOINTERFACE and null.
  HRESULT GetInterface(const GUID& iid, void** object);
  // The interface, or null when the object does not offer it.
  template <typename Interface>
  Interface* As() {
    return static_cast<Interface*>(FindInterface(Interface::kIid));
  }

 protected:
  // Host message codes, HM_FIRST to HM_LAST. Objects that register their window with the message hub handle them.
  virtual void OnCommand(TMessage& message);
  // Every other message that reaches the window: timers and those from WM_USER up.
  virtual void Dispatch(TMessage& message);

 private:
  virtual void* FindInterface(const GUID& iid) = 0;
  void WndProc(TMessage& message);

  std::unique_ptr<MessageWindow> window_;
};

// A module object that offers these interfaces, in this order.
template <typename... Interfaces>
class TModuleObject : public TInterfaceModule, public Interfaces... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override { return GetInterface(iid, object); }
  ULONG STDMETHODCALLTYPE AddRef() override { return kNotCounted; }
  ULONG STDMETHODCALLTYPE Release() override { return kNotCounted; }

 private:
  static constexpr ULONG kNotCounted = static_cast<ULONG>(-1);

  void* FindInterface(const GUID& iid) override {
    void* found = nullptr;
    ((found = found == nullptr && iid == Interfaces::kIid ? static_cast<Interfaces*>(this) : found), ...);
    return found;
  }
};

}  // namespace quorvel
