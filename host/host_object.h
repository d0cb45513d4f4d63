// The three operations that every interface of the host begins with. The host's objects live as long as the
// program, so their references are not counted.
#pragma once

#include <concepts>

#include "core/module_interfaces.h"

namespace quorvel {

template <typename Interface>
class THostObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || IsOwn(iid) ? static_cast<Interface*>(this) : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

 private:
  static bool IsOwn(REFIID iid) {
    if constexpr (requires { Interface::kIid; }) {
      return iid == Interface::kIid;
    } else {
      return false;
    }
  }
};

}  // namespace quorvel
