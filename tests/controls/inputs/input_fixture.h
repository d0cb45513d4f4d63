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
  // A field in a column of fields, 40 pixels apart from the top.
  template <typename Control>
  Control& Row(int row, int height = 22) {
    return Place<Control>(100, 20 + 40 * row, 150, height);
  }
};

// Each character as the keyboard or an input method delivers it: a Chinese character arrives whole.
void TypeText(const std::wstring& text);
// Turns the wheel over the point by notches, positive downwards.
void TurnWheel(TPoint screen, int notches);
// Turns it by a delta as the system counts it: WHEEL_DELTA a notch, positive away from the user (upwards).
void TurnWheelBy(TPoint screen, int delta);
void PutOnClipboard(HWND owner, const std::wstring& text);
// Clicks the control and waits until it has the focus.
bool FocusByClick(TWinControl& control, int x = 6, int y = 6);

}  // namespace quorvel
