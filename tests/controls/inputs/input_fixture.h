// A shown, focused window for the input controls, and typing through the system's input queue.
#pragma once

#include <string>

#include "support/desktop.h"
#include "support/test_form.h"

namespace quorvel {

struct TInputWindow : TTestForm {
  TInputWindow() : TTestForm(0xF4F4F4, 560, 360) {}
  template <typename Control>
  Control& Place(int left, int top, int width, int height) {
    return Add<Control>(form, left, top, width, height);
  }
};

// Each character as the keyboard or an input method delivers it: a Chinese character arrives whole.
void TypeText(const std::wstring& text);
// Turns the wheel over the point by notches, positive downwards.
void TurnWheel(TPoint screen, int notches);
void PutOnClipboard(HWND owner, const std::wstring& text);
// Clicks the control and waits until it has the focus.
bool FocusByClick(TWinControl& control, int x = 6, int y = 6);

}  // namespace quorvel
