/*
 * Works out rectangles for a button's images: source and destination pairs that stretch a
 * background frame in nine pieces, and the glow, icon and caption boxes. Just the left and top
 * arrangements are calculated; right and bottom are their mirror images, so a change to one base
 * layout moves its counterpart too. Results depend on the arguments alone, with no state kept
 * between calls.
 */
#include "controls/picture_button_layout.h"

#include <algorithm>

namespace quorvel {
namespace {

TLayoutRect Box(float x, float y, float width, float height) {
  return {x, y, width, height};
}

// An icon at x 2 and 16 wide, in a button 80 wide, lands at 80 - 2 - 16 = 62, so its gap of 2
// moves to the right side.
TLayoutRect MirrorX(const TLayoutRect& rect, int width) {
  return {width - rect.X - rect.Width, rect.Y, rect.Width, rect.Height};
}

TLayoutRect MirrorY(const TLayoutRect& rect, int height) {
  return {rect.X, height - rect.Y - rect.Height, rect.Width, rect.Height};
}

TIconLayout LeftLayout(const TIconMetrics& m) {
  const float margin = m.Margin, spacing = m.Spacing, glow = m.GlowWidth;
  const float width = m.Width, height = m.Height;
  if (!m.Stretch) {
    const float fw = m.FrameWidth, ih = m.IconHeight;
    const float top = (height - ih) / 2;
    // With margin 2, spacing 4 and a frame 16 wide in a width of 80, the text starts at 23 and is
    // 54 wide. A glow of 3 starts at -1, outside the image.
    return {Box(margin - glow, top - glow, fw + 2 * glow, ih + 2 * glow), Box(margin, top, fw, ih),
            Box(margin + fw + spacing + 1, 2, width - 2 * margin - fw - spacing - 2, height)};
  }
  const int dh = m.Height - 2 * m.Margin;
  // The height leads and the width follows the frame's proportions, rounded down and capped by the
  // margins. IconHeight is the divisor, so it must be above zero.
  const float dw =
      std::min(static_cast<int>(static_cast<double>(dh) * m.FrameWidth / m.IconHeight), m.Width - 2 * m.Margin);
  return {Box(margin - glow, margin - glow, dw + 2 * glow, dh - 1 + 2 * glow), Box(margin, margin, dw, dh - 1),
          Box(margin + dw + spacing + 1, 2, width - 2 * margin - dw - spacing - 2, height)};
}

TIconLayout TopLayout(const TIconMetrics& m) {
  const float margin = m.Margin, spacing = m.Spacing, glow = m.GlowWidth;
  const float width = m.Width, height = m.Height;
  if (!m.Stretch) {
    const float fw = m.FrameWidth, ih = m.IconHeight;
    const float left = (width - fw) / 2;
    return {Box(left - glow, margin - glow, fw + 2 * glow, ih + 2 * glow), Box(left, margin, fw, ih),
            Box(margin, margin + ih + spacing + 1, width - 2 * margin - 1, height - 2 * margin - ih - spacing - 2)};
  }
  const int dw = m.Width - 2 * m.Margin;
  // Here the width leads: a 16 x 16 frame in a 60 x 80 button with margin 2 gives dw 56 and dh
  // min(56, 76) = 56.
  const float dh =
      std::min(static_cast<int>(static_cast<double>(dw) * m.IconHeight / m.FrameWidth), m.Height - 2 * m.Margin);
  return {Box(margin - glow, margin - glow, dw + 2 * glow, dh - margin + 2 * glow),
          Box(margin, margin, dw, dh - margin),
          Box(margin, margin + dh + spacing - 1, width - 2 * margin - 1, height - 2 * margin - dh - spacing)};
}

}  // namespace

std::array<TSlice, 9> BackgroundSlices(int side, int frame, int frame_width, int strip_height, int width, int height) {
  // Frames lie side by side, so frame 1 of width 20 starts at x 20. With `side` 0 the corners and
  // edges are empty and the centre takes the whole frame.
  const float s = side, fx = static_cast<float>(frame) * frame_width, fw = frame_width, sh = strip_height;
  const float w = width, h = height;
  return {{
      {Box(fx, 0, s, s), Box(0, 0, s, s)},                                        // top left
      {Box(fx + fw - s, 0, s, s), Box(w - s, 0, s, s)},                           // top right
      {Box(fx, sh - s, s, s), Box(0, h - s, s, s)},                               // bottom left
      {Box(fx + fw - s, sh - s, s, s), Box(w - s, h - s, s, s)},                  // bottom right
      {Box(fx + s, s, fw - 2 * s, sh - 2 * s), Box(s, s, w - 2 * s, h - 2 * s)},  // centre
      {Box(fx, s, s, sh - 2 * s), Box(0, s, s, h - 2 * s)},                       // left edge
      {Box(fx + s, 0, fw - 2 * s, s), Box(s, 0, w - 2 * s, s)},                   // top edge
      {Box(fx + fw - s, s, s, sh - 2 * s), Box(w - s, s, s, h - 2 * s)},          // right edge
      {Box(fx + s, sh - s, fw - 2 * s, s), Box(s, h - s, w - 2 * s, s)},          // bottom edge
  }};
}

TIconLayout IconLayout(const TIconMetrics& metrics) {
  switch (metrics.Layout) {
    case TW7PngBtnLayout::pblPngLeft:
      return LeftLayout(metrics);
    case TW7PngBtnLayout::pblPngTop:
      return TopLayout(metrics);
    case TW7PngBtnLayout::pblPngRight: {
      const TIconLayout left = LeftLayout(metrics);
      return {MirrorX(left.Glow, metrics.Width), MirrorX(left.Icon, metrics.Width), MirrorX(left.Text, metrics.Width)};
    }
    case TW7PngBtnLayout::pblPngBottom: {
      const TIconLayout top = TopLayout(metrics);
      return {MirrorY(top.Glow, metrics.Height), MirrorY(top.Icon, metrics.Height), MirrorY(top.Text, metrics.Height)};
    }
  }
  // Reached only by a value outside the four enumerators.
  return LeftLayout(metrics);
}

}  // namespace quorvel
