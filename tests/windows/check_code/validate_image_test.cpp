/*
 * Puts a TValidateImage on a small borderless white form and checks its codes through Value, its
 * layout through CharacterRects and its painting through pixels read back from the screen. Each
 * test builds its own CheckCodeWindow, so no setting carries over from one test to the next. Only
 * the click and GDI tests show the form; the others call setters and Generate and read the result
 * directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/desktop.h"
#include "toolkit/form.h"
#include "windows/check_code/validate_image.h"

namespace quorvel {
namespace {

// The form stands first because members are initialised in declaration order and the image is made
// from it.
struct CheckCodeWindow {
  TForm form{nullptr};
  TValidateImage& image = Make<TValidateImage>(form);
  CheckCodeWindow() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(60, 60, 200, 80);
    form.SetColor(clWhite);
    image.SetParent(&form);
    image.SetBounds(20, 20, 53, 21);
  }
};

TEST(CheckCode, ClampsItsSettings) {
  CheckCodeWindow window;
  struct Case {
    void (TValidateImage::*set)(int);
    int (TValidateImage::*get)() const;
    int given;
    int kept;
  };
  const Case cases[] = {
      {&TValidateImage::SetValueLength, &TValidateImage::ValueLength, 0, 1},
      {&TValidateImage::SetValueLength, &TValidateImage::ValueLength, -4, 1},
      {&TValidateImage::SetValueLength, &TValidateImage::ValueLength, 6, 6},
      {&TValidateImage::SetNoiseCount, &TValidateImage::NoiseCount, 5000, 1000},
      {&TValidateImage::SetNoiseCount, &TValidateImage::NoiseCount, -1, 0},
      {&TValidateImage::SetFontRandomSeed, &TValidateImage::FontRandomSeed, -3, 0},
      {&TValidateImage::SetFontRandomSeed, &TValidateImage::FontRandomSeed, 20, 10},
  };
  // The cases share one image and run in order. The range ends are tried from outside: a length of
  // 0 or -4 becomes 1, a noise count of 5000 becomes 1000, a seed of 20 becomes 10.
  for (const Case& c : cases) {
    (window.image.*c.set)(c.given);
    EXPECT_EQ((window.image.*c.get)(), c.kept) << c.given;
  }
  window.image.SetValueLength(6);
  // Generate is not called here, so setting the length alone has to leave a value of that length.
  EXPECT_EQ(window.image.Value().size(), 6u);
}

TEST(CheckCode, DrawsOnlyCharactersThatCannotBeMistaken) {
  CheckCodeWindow window;
  window.image.SetValueLength(50);
  std::set<char> seen;
  // 40 codes of 50 characters give 2000 draws. Digits and one letter case make at most 36
  // different characters, so passing 45 needs both cases.
  for (int i = 0; i < 40; ++i) {
    window.image.Generate();
    // The two iterators come from separate calls, so Value has to return a reference to one and
    // the same string.
    seen.insert(window.image.Value().begin(), window.image.Value().end());
  }
  for (const char c : std::string_view("0OolmMw")) EXPECT_FALSE(seen.count(c)) << c;
  EXPECT_GT(seen.size(), 45u);  // every allowed character turns up

  window.image.OnlyNumber = true;
  // OnlyNumber is a plain field: assigning it draws nothing, and the next Generate applies it.
  window.image.Generate();
  for (const char c : window.image.Value()) EXPECT_TRUE(c >= '1' && c <= '9') << c;
}

TEST(CheckCode, TwoCodesInARowDiffer) {
  CheckCodeWindow window;
  // With over 45 characters to draw from, eight places make a chance repeat negligible.
  window.image.SetValueLength(8);
  const std::string first = window.image.Value();
  window.image.Generate();
  EXPECT_NE(window.image.Value(), first);
}

TEST(CheckCode, FixedPositionsStartAtTheGapAndFollowEachOther) {
  CheckCodeWindow window;
  window.image.SetFixPosition(true);
  const auto& rects = window.image.CharacterRects();
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0].Left, 2);
  EXPECT_EQ(rects[0].Top, 0);
  // Each left edge equals the right edge before it, so the characters neither overlap nor leave
  // space between them.
  for (size_t i = 1; i < rects.size(); ++i) {
    EXPECT_EQ(rects[i].Left, rects[i - 1].Right);
    EXPECT_EQ(rects[i].Top, 0);
  }
}

TEST(CheckCode, PictureGrowsToHoldLargeCharactersWhole) {
  CheckCodeWindow window;
  // Size 20 with the highest seed the setter keeps is the demanding case; ten rounds vary the
  // random part.
  window.image.Font().SetSize(20);
  window.image.SetFontRandomSeed(10);
  for (int i = 0; i < 10; ++i) {
    window.image.Generate();
    const TGraphic* picture = window.image.Picture().Graphic();
    ASSERT_NE(picture, nullptr);
    for (const TRect& rect : window.image.CharacterRects()) {
      EXPECT_LE(rect.Right, picture->Width());
      EXPECT_LE(rect.Bottom, picture->Height());
    }
  }
}

TEST(CheckCode, AClickRaisesOnClickFirstThenDrawsANewCode) {
  CheckCodeWindow window;
  window.image.SetValueLength(8);
  window.form.Show();
  SetForegroundWindow(window.form.Handle());
  Settle();
  std::string at_click;
  int clicks = 0;
  window.image.OnClick = [&](TComponent&) {
    ++clicks;
    at_click = window.image.Value();
  };
  const std::string before = window.image.Value();
  ClickAt(ScreenPoint(window.image, 26, 10));
  ASSERT_TRUE(WaitFor([&] { return clicks == 1; }));
  // The handler saw the old code, which proves that OnClick ran before the new one was drawn.
  EXPECT_EQ(at_click, before);
  EXPECT_NE(window.image.Value(), before);
  // The code is painted over the panel's white: some pixel of the control is not white.
  bool drawn = false;
  // The ranges match the 53 x 21 bounds given to the image, and both loops stop at the first pixel
  // that is not white.
  for (int x = 0; x < 53 && !drawn; ++x) {
    for (int y = 0; y < 21 && !drawn; ++y) drawn = ScreenPixel(window.image, x, y) != clWhite;
  }
  EXPECT_TRUE(drawn);
}

TEST(CheckCode, NewCodesLeakNoGdiObject) {
  CheckCodeWindow window;
  window.form.Show();
  Settle();
  // Counted after the first painting, so that what showing the form creates belongs to the
  // baseline. One object lost per code would add 50.
  const int before = CountGdiObjects();
  for (int i = 0; i < 50; ++i) window.image.Generate();
  Settle();
  EXPECT_LE(CountGdiObjects(), before);
}

}  // namespace
}  // namespace quorvel
