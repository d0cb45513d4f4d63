// The control library's shared painting and colour routines: border lines and frames, arrow glyphs, colour
// helpers, geometry and text metrics. They keep no state and restore nothing unless they say so.
#pragma once

#include <cstdint>

#include "toolkit/canvas.h"
#include "toolkit/control.h"

namespace quorvel {

enum TSide : uint8_t { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
using TSides = uint8_t;
inline constexpr TSides kAllSides = sdLeft | sdTop | sdRight | sdBottom;

enum class TArrowDirection : uint8_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

// Lines in `ul` on the left and top sides and in `lr` on the right and bottom ones, each only when its colour is
// not clNone; the result is the rectangle moved in by one on every side in `sides`, drawn or not.
TRect DrawEdgeLines(TCanvas& canvas, const TRect& rect, TColor ul, TSides sides, TColor lr);
// `count` rings of edge lines, one inside the other.
TRect DrawEdgeBevel(TCanvas& canvas, const TRect& rect, TColor ul, TSides sides, int count, TColor lr);
TRect DrawSideLines(TCanvas& canvas, const TRect& rect, TColor color, TSides sides);
TRect DrawRectLines(TCanvas& canvas, const TRect& rect, TColor color);
// A two-pixel band in `band` round (0, 0, width, height), then a one-pixel line in `frame` on `sides` outside.
void DrawControlFrame(TCanvas& canvas, int width, int height, TColor band, TColor frame, TSides sides);
// Every second pixel of the sides in black; the result is the rectangle inside.
TRect DrawDottedFrame(TCanvas& canvas, const TRect& rect);

// Filled arrows; the pen is solid and the brush colour as it was afterwards.
void DrawArrowGlyph(TCanvas& canvas, const TRect& rect, bool themed, TArrowDirection direction, bool down,
                    bool enabled);
void DrawDropDownArrow(TCanvas& canvas, const TRect& rect, bool themed, bool enabled, bool down);

struct THsl240 {
  uint8_t H = 0;
  uint8_t S = 0;
  uint8_t L = 0;
};
// Hue, saturation and lightness on a scale of 0 to 240.
THsl240 ColorToHsl240(TColor color);
// Hues less than 20 apart (a plain difference, not round the circle) and lightnesses less than 60.
bool ColorsLookAlike(TColor a, TColor b);
struct TRgb {
  int R = 0;
  int G = 0;
  int B = 0;
};
// System colours resolved.
TRgb SplitColor(TColor color);
// The parent's "Color" when it has one by name, else `fallback`.
TColor GetParentColor(const TControl& control, TColor fallback);

// The rectangle of the size centred in `rect` (halves truncated toward zero).
TRect CenteredBounds(const TRect& rect, int width, int height);
// The font's text height on the screen, plus 2.
int FontLineHeight(TFont& font);

// Invalidates the children whose "Transparent" by name is true.
void InvalidateTransparentChildren(TWinControl& container);

}  // namespace quorvel
