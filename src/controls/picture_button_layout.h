// Where the picture button puts its pieces: the nine slices of the background frame, and the glow, icon and
// caption rectangles of the icon layouts. Pure arithmetic on sizes, so that painting only draws what this returns.
#pragma once

#include <array>
#include <cstdint>

namespace quorvel {

enum class TW7PngBtnLayout : uint8_t { pblPngLeft, pblPngTop, pblPngRight, pblPngBottom };

// A rectangle as x, y, width and height; halves stay exact.
struct TLayoutRect {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  friend bool operator==(const TLayoutRect&, const TLayoutRect&) = default;
};

struct TSlice {
  TLayoutRect Source;
  TLayoutRect Dest;
};

// The nine pieces of background frame `frame` (0-based, already limited to the strip) stretched over an image of
// `width` x `height`: corners first, then the centre, then the four edges. `side` is the fixed corner size.
std::array<TSlice, 9> BackgroundSlices(int side, int frame, int frame_width, int strip_height, int width, int height);

struct TIconLayout {
  TLayoutRect Glow;
  TLayoutRect Icon;
  TLayoutRect Text;
};

struct TIconMetrics {
  TW7PngBtnLayout Layout = TW7PngBtnLayout::pblPngLeft;
  bool Stretch = false;
  int Margin = 2;
  int Spacing = 4;
  int GlowWidth = 3;
  int FrameWidth = 0;  // of one icon frame
  int IconHeight = 0;
  int Width = 0;  // of the button; the images have the same size
  int Height = 0;
};

// Right and bottom are the left and top layouts mirrored.
TIconLayout IconLayout(const TIconMetrics& metrics);

}  // namespace quorvel
