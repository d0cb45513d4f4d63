#include "support/desktop.h"

#include "platform/message_window.h"
#include "toolkit/message_loop.h"
#include "toolkit/win_control.h"

namespace quorvel {
namespace {

std::vector<std::string> reported;

void Send(INPUT input) {
  SendInput(1, &input, sizeof(input));
}

// The system's input queue reaches the window only through messages, so every input step lets them run.
void AfterInput() {
  Settle();
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, int limit_ms) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (static_cast<int>(GetTickCount() - start) > limit_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    ProcessMessages();
  }
  return true;
}

void Settle() {
  for (int quiet = 0; quiet < 3;) {
    ProcessMessages();
    const DWORD woke = MsgWaitForMultipleObjects(0, nullptr, FALSE, 15, QS_ALLINPUT);
    quiet = woke == WAIT_TIMEOUT ? quiet + 1 : 0;
  }
}

TPoint ScreenPoint(const TControl& control, int x, int y) {
  return control.ClientToScreen({x, y});
}

void MoveMouseTo(TPoint screen) {
  SetCursorPos(screen.X, screen.Y);
  INPUT input{INPUT_MOUSE};
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  input.mi.dx = MulDiv(screen.X, 65536, width) + 1;
  input.mi.dy = MulDiv(screen.Y, 65536, height) + 1;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  Send(input);
  AfterInput();
}

void MouseButton(bool down, bool right) {
  INPUT input{INPUT_MOUSE};
  input.mi.dwFlags =
      right ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP) : (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
  Send(input);
  AfterInput();
}

void ClickAt(TPoint screen) {
  MoveMouseTo(screen);
  MouseButton(true);
  MouseButton(false);
}

void DoubleClickAt(TPoint screen) {
  MoveMouseTo(screen);
  for (int i = 0; i < 2; ++i) {
    INPUT input{INPUT_MOUSE};
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    Send(input);
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send(input);
  }
  AfterInput();
}

void KeyDown(WORD key) {
  INPUT input{INPUT_KEYBOARD};
  input.ki.wVk = key;
  Send(input);
  AfterInput();
}

void KeyUp(WORD key) {
  INPUT input{INPUT_KEYBOARD};
  input.ki.wVk = key;
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  Send(input);
  AfterInput();
}

void QueueKeys(std::vector<WORD> keys) {
  for (WORD key : keys) {
    INPUT input{INPUT_KEYBOARD};
    input.ki.wVk = key;
    Send(input);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    Send(input);
  }
}

void PressKey(WORD key, std::vector<WORD> modifiers) {
  for (WORD modifier : modifiers) KeyDown(modifier);
  KeyDown(key);
  KeyUp(key);
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) KeyUp(*it);
}

TColor ScreenPixel(const TControl& control, int x, int y) {
  const TPoint point = ScreenPoint(control, x, y);
  const HDC screen = GetDC(nullptr);
  const COLORREF value = GetPixel(screen, point.X, point.Y);
  ReleaseDC(nullptr, screen);
  return static_cast<TColor>(value);
}

int CountGdiObjects() {
  int count = 0;
  for (uintptr_t value = 1; value <= 0xFFFF; ++value) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(value))) ++count;
  }
  return count;
}

TReportedErrors::TReportedErrors() {
  reported.clear();
  SetExceptionReporter([](const std::exception& error) { reported.push_back(error.what()); });
}

TReportedErrors::~TReportedErrors() {
  SetExceptionReporter(nullptr);
}

const std::vector<std::string>& TReportedErrors::Texts() const {
  return reported;
}

}  // namespace quorvel
