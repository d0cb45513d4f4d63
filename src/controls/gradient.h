// The gradient fill in its ten shapes, the transparent copy of a bitmap cell, and the painting of what a control's
// parent shows behind it.
#pragma once

#include <cstdint>

#include "toolkit/bitmap.h"
#include "toolkit/control.h"

namespace quorvel {

enum class TGradientDirection : uint8_t {
  gdDiagonalUp,
  gdDiagonalDown,
  gdHorizontalEnd,
  gdHorizontalCenter,
  gdHorizontalBox,
  gdVerticalEnd,
  gdVerticalCenter,
  gdVerticalBox,
  gdSquareBox,
  gdBigSquareBox,
};

// Computed in 16-bit fixed point and drawn off-screen; an empty rectangle draws nothing.
void FillGradient(TCanvas& canvas, const TRect& rect, TGradientDirection direction, TColor start, TColor stop);

// Copies the `source` cell of the bitmap to the canvas's origin, leaving the target where the cell has `transparent`.
void StretchDrawTransparent(TCanvas& canvas, TBitmap& bitmap, const TRect& dest, TColor transparent,
                            const TRect& source);

// Draws one cell of a glyph strip into `rect` over what the canvas already holds there; the strip's bottom-left
// pixel is the colour left out.
void DrawGlyphCell(TCanvas& canvas, TBitmap& glyph, const TRect& rect, int cell, TSize cell_size);
// The cells of a strip of square images: its width over its height when that is 1 to 4, else 1; `current` when the
// strip is not made of whole squares.
int GlyphCellCount(const TBitmap& glyph, int current);

// Paints the parent's background and windowless children behind the control onto the device context, whose
// origin is the control's corner. With `invalidate_parent`, a parent that does not paint itself (neither a custom
// control nor a form) is invalidated too.
void DrawParentBackground(TControl& control, HDC dc, bool invalidate_parent);
void DrawParentBackground(TControl& control, TCanvas& canvas, bool invalidate_parent);

}  // namespace quorvel
