// The strip of buttons at the bottom of a framed window: white, with a line along its top.
#pragma once

#include "controls/bitmap_push_button.h"
#include "controls/panel.h"

namespace quorvel {

TW7Panel& MakeButtonPanel(TComponent& owner, TWinControl& parent, int width);
// A 25-pixel-high button at `left` on the strip, kept at the strip's right end when it is sized.
TW7BitBtn& MakeStripButton(TComponent& owner, TW7Panel& strip, const char* name, const char* caption, int left, int top,
                           int width);

}  // namespace quorvel
