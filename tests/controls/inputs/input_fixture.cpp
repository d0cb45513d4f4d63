/*
 * Sends typed text and wheel turns through SendInput, so they reach the control by the system's
 * queue like a user's input, and fills the clipboard for pasting. The input helpers settle or wait
 * before they return, so a caller can check the control at once.
 */
#include "input_fixture.h"

namespace quorvel {

void TypeText(const std::wstring& text) {
  for (wchar_t character : text) {
    // VkKeyScanW gives -1 where the keyboard layout has no key for the character; such a character
    // is sent as Unicode below, like those beyond ASCII.
    if (character < 0x80 && VkKeyScanW(character) != -1) {
      const SHORT scan = VkKeyScanW(character);
      std::vector<WORD> modifiers;
      // The high byte holds the modifiers, its lowest bit being Shift: on a US layout 'A' gives
      // 0x141.
      if (scan & 0x100) modifiers.push_back(VK_SHIFT);
      PressKey(LOBYTE(scan), modifiers);
      continue;
    }
    INPUT input[2] = {{INPUT_KEYBOARD}, {INPUT_KEYBOARD}};
    input[0].ki.wScan = character;
    input[0].ki.dwFlags = KEYEVENTF_UNICODE;
    input[1].ki.wScan = character;
    input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    Settle();
  }
}

void TurnWheel(TPoint screen, int notches) {
  // The system counts upwards as positive, so 2 notches down become -240.
  TurnWheelBy(screen, -notches * WHEEL_DELTA);
}

void TurnWheelBy(TPoint screen, int delta) {
  MoveMouseTo(screen);
  INPUT input{INPUT_MOUSE};
  input.mi.dwFlags = MOUSEEVENTF_WHEEL;
  input.mi.mouseData = static_cast<DWORD>(delta);
  SendInput(1, &input, sizeof(input));
  Settle();
}

void PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  // From here the system owns the memory, so it isn't freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

bool FocusByClick(TWinControl& control, int x, int y) {
  ClickAt(ScreenPoint(control, x, y));
  return WaitFor([&] { return control.Focused(); });
}

}  // namespace quorvel
