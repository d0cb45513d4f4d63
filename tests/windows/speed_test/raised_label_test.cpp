#include "windows/speed_test/raised_label.h"

#include <gtest/gtest.h>

#include "support/desktop.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

// Which of the three layers a pixel belongs to, by its strongest colour; white is none.
char Layer(TColor pixel) {
  const int red = pixel & 0xFF, green = (pixel >> 8) & 0xFF, blue = (pixel >> 16) & 0xFF;
  if (red > 200 && green > 200 && blue > 200) return 0;
  if (red > green + 60 && red > blue + 60) return 'S';    // the shadow
  if (blue > red + 60 && blue > green + 60) return 'H';   // the highlight
  if (green > red + 40 && green > blue + 40) return 'T';  // the text
  return 0;
}

TEST(RaisedLabel, TheHighlightLiesAboveAndLeftTheShadowBelowAndRightTheTextOnTop) {
  TForm form(nullptr);
  form.SetBounds(40, 40, 200, 80);
  form.SetColor(clWhite);
  auto& label = Make<TRaisedLabel>(form);
  label.SetParent(&form);
  label.SetBounds(20, 10, 120, 30);
  label.Font().SetHeight(-24);
  label.Font().SetStyle(fsBold);
  label.Font().SetColor(0x008000);
  label.SetHighlightColor(0xFF0000);
  label.SetShadowColor(0x0000FF);
  label.SetCaption("测");
  form.Show();
  Settle();

  int top[128] = {}, left[128] = {}, bottom[128] = {}, right[128] = {};
  for (char layer : {'S', 'H', 'T'}) top[static_cast<int>(layer)] = left[static_cast<int>(layer)] = 1000;
  int seen = 0;
  for (int y = 0; y < label.Height(); ++y) {
    for (int x = 0; x < label.Width(); ++x) {
      const char layer = Layer(ScreenPixel(label, x, y));
      if (!layer) continue;
      ++seen;
      top[static_cast<int>(layer)] = std::min(top[static_cast<int>(layer)], y);
      left[static_cast<int>(layer)] = std::min(left[static_cast<int>(layer)], x);
      bottom[static_cast<int>(layer)] = std::max(bottom[static_cast<int>(layer)], y);
      right[static_cast<int>(layer)] = std::max(right[static_cast<int>(layer)], x);
    }
  }
  ASSERT_GT(seen, 0);
  // Each layer shows: the text covers the middle of the others, which stick out on their sides only.
  for (char layer : {'S', 'H', 'T'}) EXPECT_LT(top[static_cast<int>(layer)], 1000) << layer;
  EXPECT_LT(top['H'], top['T']);
  EXPECT_LT(left['H'], left['T']);
  EXPECT_GT(bottom['S'], bottom['T']);
  EXPECT_GT(right['S'], right['T']);
}

}  // namespace
}  // namespace quorvel
