#include "toolkit/message_loop.h"

#include "base/encoding.h"
#include "platform/message_window.h"
#include "platform/win32.h"

namespace quorvel {
namespace {

bool terminated = false;
std::string exception_title = "错误";

bool Dispatch(MSG& message) {
  if (message.message == WM_QUIT) {
    terminated = true;
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return true;
}

}  // namespace

bool HandleMessage() {
  MSG message{};
  if (GetMessageW(&message, nullptr, 0, 0) <= 0) message.message = WM_QUIT;
  return Dispatch(message);
}

void ProcessMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!Dispatch(message)) return;
  }
}

bool Terminated() {
  return terminated;
}

void Terminate() {
  PostQuitMessage(0);
}

void SetExceptionTitle(const std::string& title) {
  exception_title = title;
}

void ShowException(const std::exception& error) {
  MessageBoxW(GetActiveWindow(), ToWide(error.what()).c_str(), ToWide(exception_title).c_str(), MB_OK | MB_ICONERROR);
}

void InstallExceptionDisplay() {
  SetExceptionReporter(&ShowException);
}

}  // namespace quorvel
