// The hint: a small window with a control's hint text that shows while the mouse rests on a control whose
// ShowHint holds (its own, or its parent's with ParentShowHint).
#pragma once

namespace quorvel {

class TControl;

// Shows the control's hint after a short pause, when it has one and may show it.
void ShowHintFor(TControl* control);
// Hides the hint when it belongs to the control (or to any control for null).
void HideHintFor(TControl* control);
// Whether the control's hint would show: ShowHint, following ParentShowHint up the parents.
bool HintAllowed(const TControl& control);
// The control whose hint is on screen, or null.
TControl* HintControl();

}  // namespace quorvel
