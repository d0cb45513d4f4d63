#include "toolkit/application.h"

#include "base/encoding.h"
#include "platform/message_pump.h"
#include "platform/this_module.h"
#include "toolkit/shared_object.h"

namespace quorvel {
namespace {

TSharedObject<TApplication>& Shared() {
  static TSharedObject<TApplication> application;
  return application;
}

BOOL CALLBACK TakeFirstIcon(HMODULE program, LPCWSTR, LPWSTR name, LONG_PTR found) {
  *reinterpret_cast<HICON*>(found) =
      static_cast<HICON>(LoadImageW(program, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  return FALSE;
}

}  // namespace

TApplication& Application() {
  return Shared().Current();
}

void SetApplication(TApplication& application) {
  Shared().SetCurrent(application);
}

std::string TApplication::Title() {
  if (!title_set_) return PathToText(GetProgramFilePath().stem());
  return title_;
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  title_set_ = true;
}

HICON TApplication::Icon() {
  if (!icon_loaded_) {
    icon_loaded_ = true;
    const HMODULE program = GetModuleHandleW(nullptr);
    EnumResourceNamesW(program, RT_GROUP_ICON, &TakeFirstIcon, reinterpret_cast<LONG_PTR>(&icon_));
  }
  return icon_;
}

void TApplication::SetIcon(HICON icon) {
  icon_ = icon;
  icon_loaded_ = true;
}

bool TApplication::Dispatch(MSG& message) {
  if (DispatchThreadMessage(message)) return true;
  terminated_ = true;
  return false;
}

bool TApplication::HandleMessage() {
  // The request may have been taken by a loop that did not put it back: waiting now could last for good.
  if (Terminated()) return false;
  MSG message{};
  if (GetMessageW(&message, nullptr, 0, 0) <= 0) message.message = WM_QUIT;
  return Dispatch(message);
}

void TApplication::ProcessMessages() {
  if (!ProcessPendingMessages()) terminated_ = true;
}

void TApplication::Terminate() {
  PostQuitMessage(0);
}

bool TApplication::Terminated() {
  if (!terminated_ && QuitRequested()) terminated_ = true;
  return terminated_;
}

void TApplication::HandleException(const std::exception& error) {
  if (OnException) {
    OnException(error);
  } else {
    ShowException(error);
  }
}

void TApplication::ShowException(const std::exception& error) {
  MessageBoxW(GetActiveWindow(), ToWide(error.what()).c_str(), ToWide(Title()).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace quorvel
