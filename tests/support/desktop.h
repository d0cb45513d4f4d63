// Driving real windows in tests: the mouse and keys through the system's input queue, waiting for conditions while
// messages run, reading pixels back, and counting GDI objects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace quorvel {

// Runs messages until the condition holds; false when it still does not after the limit (a safety net only).
bool WaitFor(const std::function<bool()>& condition, int limit_ms = 10000);
// Runs the messages that are queued now and those they cause, until the queue stays empty for a moment.
void Settle();

// The screen point of a client point of a control.
TPoint ScreenPoint(const TControl& control, int x, int y);
void MoveMouseTo(TPoint screen);
void MouseButton(bool down, bool right = false);
void ClickAt(TPoint screen);
void DoubleClickAt(TPoint screen);
// A key press and release, with modifier keys held around it.
void PressKey(WORD key, std::vector<WORD> modifiers = {});
void KeyDown(WORD key);
// Presses and releases the keys in turn without running messages, for a loop of the system's own (a menu).
void QueueKeys(std::vector<WORD> keys);
void KeyUp(WORD key);

// The colour of a pixel of a window's client area as it stands on screen.
TColor ScreenPixel(const TControl& control, int x, int y);

// GDI objects that the process holds now.
int CountGdiObjects();

// Collects the texts of exceptions that handlers throw, for the life of the object.
class TReportedErrors {
 public:
  TReportedErrors();
  ~TReportedErrors();
  const std::vector<std::string>& Texts() const;
};

}  // namespace quorvel
