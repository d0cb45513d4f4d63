#include "core/interface_module.h"

#include "core/host_records.h"

namespace quorvel {

HWND TInterfaceModule::GetHandle() {
  if (!window_) window_ = std::make_unique<MessageWindow>([this](TMessage& message) { WndProc(message); });
  return window_->Handle();
}

HRESULT TInterfaceModule::GetInterface(const GUID& iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = FindInterface(iid);
  return *object != nullptr ? S_OK : E_NOINTERFACE;
}

void TInterfaceModule::OnCommand(TMessage&) {}

void TInterfaceModule::Dispatch(TMessage&) {}

void TInterfaceModule::WndProc(TMessage& message) {
  if (message.Msg >= HM_FIRST && message.Msg <= HM_LAST) {
    OnCommand(message);
  } else {
    Dispatch(message);
  }
}

}  // namespace quorvel
