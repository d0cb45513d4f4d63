/*
 * Checks where a bitmap button puts its picture and caption, and which picture it shows when
 * enabled, disabled or given an image list. Each test builds a Window, sets up its 70 by 25 button
 * and compares computed rectangles or settings; the first two also read pixels back from the
 * screen, which has to happen after Show. Pictures come from MakeStrip, whose cells differ in
 * colour so that one pixel tells which cell was drawn.
 */
#include <gtest/gtest.h>

#include "controls/bitmap_push_button.h"
#include "support/desktop.h"

namespace quorvel {
namespace {

// A strip of square cells in the given colours; the bottom-left pixel is the transparent fuchsia.
std::unique_ptr<TBitmap> MakeStrip(std::initializer_list<TColor> colors, int size = 16) {
  auto made = std::make_unique<TBitmap>(size * static_cast<int>(colors.size()), size);
  TBitmap& strip = *made;
  int left = 0;
  for (TColor color : colors) {
    strip.Canvas().Brush().SetColor(color);
    strip.Canvas().FillRect(Bounds(left, 0, size, size));
    left += size;
  }
  strip.Canvas().SetPixel(0, size - 1, clFuchsia);
  return made;
}
// The bitmap lives only to the end of the full expression, so a callee must not keep a reference
// to it. The macro is variadic because the preprocessor splits a braced colour list at its commas.
#define Strip(...) (*MakeStrip(__VA_ARGS__))

struct Window {
  // Declared before button, whose initializer already uses it.
  TForm form{nullptr};
  TW7BitBtn& button = Make<TW7BitBtn>(form);
  Window() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(40, 40, 200, 100);
    button.SetParent(&form);
    button.SetBounds(10, 10, 70, 25);
    button.SetCaption("确定");
  }
  void Show() {
    form.Show();
    SetForegroundWindow(form.Handle());
    Settle();
  }
};

TEST(BitmapButton, TheDefaultLayoutPutsTheGlyphLeftOfTheCaption) {
  Window window;
  window.button.SetGlyph(Strip({clRed}));
  window.Show();
  // Left is the base edge 1 plus the margin 2; top is 2 + (22 - 16) / 2 = 5. The caption follows
  // at 3 + 16 + 4 = 23.
  EXPECT_EQ(window.button.GetGlyphRect(), Bounds(3, 5, 16, 16));
  EXPECT_EQ(window.button.GetCaptionRect().Left, 23);
  EXPECT_EQ(ScreenPixel(window.button, 3, 5), clRed);
  EXPECT_EQ(ScreenPixel(window.button, 18, 20), clRed);
  EXPECT_NE(ScreenPixel(window.button, 19, 6), clRed);
  EXPECT_NE(ScreenPixel(window.button, 3, 20), clRed);  // the transparent corner keeps the face

  MoveMouseTo(ScreenPoint(window.button, 40, 12));
  MouseButton(true);
  EXPECT_EQ(window.button.GetGlyphRect(), Bounds(4, 6, 16, 16));
  EXPECT_EQ(window.button.GetCaptionRect().Left, 24);
  EXPECT_EQ(ScreenPixel(window.button, 19, 21), clRed);
  MouseButton(false);
}

TEST(BitmapButton, ADisabledButtonShowsTheSecondCellOrTheDisabledImage) {
  Window window;
  window.button.SetGlyph(Strip({clBlue, 0x00FF00}));
  EXPECT_EQ(window.button.NumGlyphs(), 2);
  window.button.SetEnabled(false);
  window.Show();
  EXPECT_EQ(ScreenPixel(window.button, 8, 10), 0x00FF00);

  TImageList images(nullptr);
  images.AddMasked(Strip({0x111111, 0x222222, 0x333333, 0x0000AA}), clFuchsia);
  // The list wins over the glyph that is still set. It is declared after window and so destroyed
  // first, which is why the button is detached from it at the end.
  window.button.SetImages(&images);
  window.button.SetImageIndex(1);
  window.button.SetDisabledIndex(3);
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(window.button, 8, 10) == 0x0000AA; }));
  window.button.SetEnabled(true);
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(window.button, 8, 10) == 0x222222; }));
  window.button.SetImages(nullptr);
}

TEST(BitmapButton, MarginsAndLayouts) {
  Window window;
  TW7BitBtn& button = window.button;
  const TRect base = {1, 2, 69, 24};
  EXPECT_EQ(button.GetCaptionRect(), base);  // no picture: the whole base rectangle
  TImageList images(nullptr);
  button.SetImages(&images);
  EXPECT_EQ(button.GetCaptionRect(), base);  // a list without an index does not count
  button.SetGlyph(Strip({clRed}));
  EXPECT_EQ(button.GetCaptionRect().Left, 23);

  // A margin of -2 is stored as 2, but -1 stays a value of its own: the glyph sits on the base
  // edge, while the caption's sum still takes the 1 off, giving 20 instead of 21.
  button.SetMargin(-2);
  EXPECT_EQ(button.Margin(), 2);
  button.SetMargin(-1);
  EXPECT_EQ(button.GetGlyphRect().Left, 1);
  EXPECT_EQ(button.GetCaptionRect().Left, 1 + 16 + 4 - 1);

  button.SetMargin(2);
  button.SetLayout(TButtonLayout::blGlyphRight);
  EXPECT_EQ(button.GetGlyphRect(), Bounds(69 - 2 - 16, 5, 16, 16));
  EXPECT_EQ(button.GetCaptionRect().Right, 69 - 22);
  button.SetBounds(10, 10, 70, 60);
  button.SetLayout(TButtonLayout::blGlyphTop);
  // The taller button has the base {1, 2, 69, 59}, so the glyph is centred at 1 + 26 = 27.
  EXPECT_EQ(button.GetGlyphRect(), Bounds(1 + (68 - 16 + 1) / 2, 4, 16, 16));
  EXPECT_EQ(button.GetCaptionRect().Top, 2 + 2 + 16 + 4);
  button.SetLayout(TButtonLayout::blGlyphBottom);
  EXPECT_EQ(button.GetGlyphRect().Top, 59 - 2 - 16);
  button.SetImages(nullptr);
}

TEST(BitmapButton, AnActionGivesItsImageIndex) {
  Window window;
  TAction action(nullptr);
  action.SetImageIndex(5);
  action.SetCaption("刷新");
  int executed = 0;
  action.OnExecute = [&](TComponent&) { ++executed; };
  window.button.SetCaption("");
  window.button.SetAction(&action);
  EXPECT_EQ(window.button.ImageIndex(), 5);
  EXPECT_EQ(window.button.Caption(), "刷新");
  window.button.Click();
  EXPECT_EQ(executed, 1);
  // Margin 2 and spacing 4 are both multiplied by 2 / 1.
  window.button.ChangeScale(2, 1);
  EXPECT_EQ(window.button.Margin(), 4);
  EXPECT_EQ(window.button.Spacing(), 8);
}

}  // namespace
}  // namespace quorvel
