#include <gtest/gtest.h>

#include "support/desktop.h"
#include "toolkit/form.h"
#include "windows/soft_keyboard/key_image.h"

namespace quorvel {
namespace {

// Four cells of 7 x 22: each a fill with a one-pixel frame, in colours that tell them apart.
void DrawKeyStrip(TBitmap& strip) {
  strip.SetSize(28, 22);
  const TColor fills[] = {0xE0F4FE, 0x00FF00, 0xFF0000, 0x808080};
  for (int k = 0; k < 4; ++k) {
    strip.Canvas().Brush().SetColor(fills[k]);
    strip.Canvas().FillRect(Bounds(7 * k, 0, 7, 22));
    strip.Canvas().Brush().SetColor(0x0000FF);
    strip.Canvas().FrameRect(Bounds(7 * k, 0, 7, 22));
  }
}

struct KeyWindow {
  TForm form{nullptr};
  TZqMoreImage& key = Make<TZqMoreImage>(form);
  KeyWindow() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(80, 80, 200, 100);
    key.SetParent(&form);
    key.SetBounds(20, 20, 40, 22);
    TBitmap strip;
    DrawKeyStrip(strip);
    key.SetGlyph(strip);
  }
  void Show() {
    form.Show();
    SetForegroundWindow(form.Handle());
    Settle();
  }
};

TEST(KeyImage, CountsItsCellsFromTheGlyphWidth) {
  KeyWindow window;
  EXPECT_EQ(window.key.NumGlyphs(), 4);
  EXPECT_EQ(window.key.CellWidth(), 7);
  window.key.SetGlyph(TBitmap(30, 22));
  EXPECT_EQ(window.key.NumGlyphs(), 1);
  EXPECT_EQ(window.key.CellWidth(), 30);
}

TEST(KeyImage, ShiftAndCapsLockChooseTheText) {
  struct Case {
    bool shift_is_upper;
    TKeyState shift;
    TKeyState caps;
    const char* shown;
  };
  constexpr auto up = TKeyState::ksUp;
  constexpr auto down = TKeyState::ksDown;
  const Case cases[] = {
      {false, up, up, "a"}, {false, down, up, "A"}, {false, up, down, "A"}, {false, down, down, "A"},
      {true, up, up, "5"},  {true, down, up, "%"},  {true, up, down, "5"},  {true, down, down, "%"},
  };
  KeyWindow window;
  for (const Case& c : cases) {
    window.key.SetShiftIsUpper(c.shift_is_upper);
    window.key.SetLowerStr(c.shift_is_upper ? "5" : "a");
    window.key.SetUpperStr(c.shift_is_upper ? "%" : "A");
    window.key.SetShiftState(c.shift);
    window.key.SetCapsLockState(c.caps);
    EXPECT_EQ(window.key.GetDisplayText(), c.shown) << c.shift_is_upper << int(c.shift) << int(c.caps);
  }
}

TEST(KeyImage, RepaintsOnlyWhenTheShownTextChanges) {
  KeyWindow window;
  window.key.SetLowerStr("x");
  window.key.SetUpperStr("x");
  window.Show();
  const int painted = window.key.PaintCount();
  window.key.SetShiftState(TKeyState::ksDown);
  Settle();
  EXPECT_EQ(window.key.PaintCount(), painted);
  window.key.SetUpperStr("X");
  ASSERT_TRUE(WaitFor([&] { return window.key.PaintCount() > painted; }));
}

TEST(KeyImage, StretchKeepsTheCornersUnlessTheLimitIsZero) {
  KeyWindow window;
  window.key.SetStretch(true);
  window.Show();
  // Corners and edges of 3 pixels stay as they are: column 1 lies in the frame's fixed edge, so it is the fill.
  EXPECT_EQ(ScreenPixel(window.key, 0, 11), 0x0000FF);
  EXPECT_EQ(ScreenPixel(window.key, 1, 11), 0xE0F4FE);
  EXPECT_EQ(ScreenPixel(window.key, 39, 21), 0x0000FF);
  window.key.SetLimitWidth(0);
  Settle();
  // Stretched whole, the one-pixel frame grows to several pixels across.
  EXPECT_EQ(ScreenPixel(window.key, 4, 11), 0x0000FF);
}

TEST(KeyImage, PressShowsTheDownCellOnlyWhileThePointerIsOver) {
  KeyWindow window;
  window.Show();
  MoveMouseTo(ScreenPoint(window.key, 20, 11));
  ASSERT_TRUE(WaitFor([&] { return window.key.CellIndex() == 1; }));
  MouseButton(true);
  ASSERT_TRUE(WaitFor([&] { return window.key.CellIndex() == 2; }));
  MoveMouseTo(ScreenPoint(window.key, 120, 60));
  ASSERT_TRUE(WaitFor([&] { return window.key.CellIndex() == 0; }));
  MoveMouseTo(ScreenPoint(window.key, 20, 11));
  ASSERT_TRUE(WaitFor([&] { return window.key.CellIndex() == 2; }));
  MouseButton(false);
  ASSERT_TRUE(WaitFor([&] { return window.key.CellIndex() == 1; }));
  window.key.SetEnabled(false);
  EXPECT_EQ(window.key.CellIndex(), 3);
}

TEST(KeyImage, ADoubleClickCountsAsTwoClicks) {
  KeyWindow window;
  int clicks = 0;
  window.key.OnClick = [&](TComponent&) { ++clicks; };
  window.Show();
  DoubleClickAt(ScreenPoint(window.key, 20, 11));
  ASSERT_TRUE(WaitFor([&] { return clicks == 2; }));
}

}  // namespace
}  // namespace quorvel
