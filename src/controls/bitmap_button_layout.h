// Where the bitmap button puts its bitmap and caption inside the face: pure arithmetic on sizes, so that painting
// only draws what this returns.
#pragma once

#include "controls/bitmap_push_button.h"
#include "toolkit/canvas.h"

namespace quorvel {

struct TBitmapButtonLayout {
  TRect Caption;
  // The bitmap's rectangle when it is placed (it has a size), else the face unchanged.
  TRect Glyph;
};

// `glyph` is the size of a placed bitmap ((0, 0) when the bitmap is stretched, tiled or missing), `text` the
// measured caption. A margin of -1 centres; a spacing of -1 spreads bitmap and caption evenly.
TBitmapButtonLayout CalcLayout(const TRect& face, TSize glyph, TSize text, TButtonLayout layout, int margin,
                               int spacing);

}  // namespace quorvel
