#include "input_fixture.h"

namespace quorvel {

void TypeText(const std::wstring& text) {
  for (wchar_t character : text) {
    if (character < 0x80 && VkKeyScanW(character) != -1) {
      const SHORT scan = VkKeyScanW(character);
      std::vector<WORD> modifiers;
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

bool FocusByClick(TWinControl& control, int x, int y) {
  ClickAt(ScreenPoint(control, x, y));
  return WaitFor([&] { return control.Focused(); });
}

}  // namespace quorvel
