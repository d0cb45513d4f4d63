/*
 * Drives bitmap buttons on a real form with simulated mouse and keyboard input and judges them by
 * the pixels on the screen, their state and the handlers that ran. Small generated pictures in
 * plain colours make it possible to tell from one pixel which bitmap, tile or background was drawn
 * there. A test usually sets up a Window and its buttons, shows it, acts, and then reads the
 * result; Settle or WaitFor stands between where the effect may come later. CalcLayout and
 * EmbossBitmap are also checked directly, without a window.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls/bitmap_button.h"
#include "controls/drawing.h"
#include "support/test_form.h"

namespace quorvel {
namespace {

// Colours are written as blue, green, red from the high byte down, so this is half red plus half
// green, and 0x0000FF below is red.
constexpr TColor kOlive = 0x008080;

// A bitmap of one colour with a square of another in its middle, and the corners in the transparent olive.
std::unique_ptr<TBitmap> Picture(int width, int height, TColor fill, TColor centre = clNone) {
  // The result belongs to the caller. Passing clNone as centre leaves a single plain colour.
  auto bitmap = std::make_unique<TBitmap>(width, height);
  TCanvas& canvas = bitmap->Canvas();
  canvas.Brush().SetColor(fill);
  canvas.FillRect({0, 0, width, height});
  if (centre != clNone) {
    canvas.Brush().SetColor(centre);
    // The square is inset by a quarter on each side, in whole pixels: an 8 x 6 picture gets
    // columns 2 to 5 and rows 1 to 4.
    canvas.FillRect({width / 4, height / 4, width - width / 4, height - height / 4});
  }
  // Written last, because either fill could cover it. Pixel (0, 0) alone becomes olive.
  canvas.SetPixel(0, 0, kOlive);
  return bitmap;
}

// A form in a fixed grey that no picture uses, so a pixel of 0x999999 means the parent shows
// through. The fixed font keeps caption positions comparable within a test.
struct Window : TTestForm {
  Window() : TTestForm(0x999999) {
    form.Font().SetName("Arial");
    form.Font().SetHeight(-14);
  }
  TBmpButton& Add(int left, int top, int width = 80, int height = 30) {
    return TTestForm::Add<TBmpButton>(form, left, top, width, height);
  }
};

// Counts paints, so that a test can prove that something did not cause a repaint, which pixels
// cannot show.
class TCountingButton : public TBmpButton {
 public:
  using TBmpButton::TBmpButton;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    TBmpButton::Paint();
  }
};

TEST(BitmapButtonLayout, PlacesBitmapAndCaptionByMarginAndSpacing) {
  struct Case {
    TButtonLayout layout;
    // A margin of -1 centres bitmap and caption as one block; a spacing of -1 shares out the free
    // room instead of using a fixed gap.
    int margin, spacing;
    TRect glyph, caption;
  };
  // A face of 100 x 40 at (10, 5), a 20 x 20 bitmap and a 30 x 10 caption.
  const Case cases[] = {
      {TButtonLayout::blGlyphLeft, -1, 4, {33, 15, 53, 35}, {57, 20, 87, 30}},
      {TButtonLayout::blGlyphLeft, 5, 4, {15, 15, 35, 35}, {39, 20, 69, 30}},
      {TButtonLayout::blGlyphRight, 5, 4, {85, 15, 105, 35}, {51, 20, 81, 30}},
      {TButtonLayout::blGlyphTop, 2, 3, {50, 7, 70, 27}, {45, 30, 75, 40}},
      {TButtonLayout::blGlyphBottom, 2, 3, {50, 23, 70, 43}, {45, 10, 75, 20}},
      // Equal distances from the edges and between: (100 - 50) / 3.
      {TButtonLayout::blGlyphLeft, -1, -1, {26, 15, 46, 35}, {62, 20, 92, 30}},
      {TButtonLayout::blGlyphLeft, 10, -1, {20, 15, 40, 35}, {60, 20, 90, 30}},
  };
  for (const Case& c : cases) {
    // The first row by numbers: 20 + 4 + 30 = 54 is the block, (100 - 54) / 2 = 23 is left on each
    // side, so the bitmap starts at 10 + 23 = 33 and the caption at 33 + 20 + 4 = 57. Across the
    // row each is centred alone: 5 + (40 - 20) / 2 = 15 and 5 + (40 - 10) / 2 = 20.
    const TBitmapButtonLayout result = CalcLayout({10, 5, 110, 45}, {20, 20}, {30, 10}, c.layout, c.margin, c.spacing);
    EXPECT_EQ(result.Glyph, c.glyph) << static_cast<int>(c.layout) << " " << c.margin << " " << c.spacing;
    EXPECT_EQ(result.Caption, c.caption) << static_cast<int>(c.layout) << " " << c.margin << " " << c.spacing;
  }
  // A bitmap that is not placed leaves the caption centred in the face.
  const TBitmapButtonLayout centred = CalcLayout({0, 0, 80, 30}, {0, 0}, {30, 10}, TButtonLayout::blGlyphLeft, -1, 4);
  // The spacing of 4 is dropped along with the bitmap: (80 - 30) / 2 = 25, not shifted by a gap.
  EXPECT_EQ(centred.Caption, (TRect{25, 10, 55, 20}));
  EXPECT_EQ(centred.Glyph, (TRect{0, 0, 80, 30}));
}

TEST(BitmapButton, TakesItsBitmapsSizePlusItsBorder) {
  struct Case {
    TButtonBorder border;
    TButtonStyle style;
    // The 18 pixels of the picture plus the border on both sides, which is 0, 1, 2 or 3 pixels
    // wide in the four cases.
    int size;
  };
  const Case cases[] = {{TButtonBorder::bbNone, TButtonStyle::bsAutoDetect, 18},
                        {TButtonBorder::bbSingle, TButtonStyle::bsAutoDetect, 20},
                        {TButtonBorder::bbButton, TButtonStyle::bsNew, 22},
                        {TButtonBorder::bbButton, TButtonStyle::bsWin31, 24}};
  for (const Case& c : cases) {
    Window window;
    window.form.BeginLoading();
    auto& button = window.Add(10, 10, 60, 40);
    button.SetButtonBorder(c.border);
    button.SetButtonStyle(c.style);
    button.Bitmaps().SetUp(*Picture(18, 18, 0x0000FF));
    EXPECT_EQ(button.Width(), 60) << "not while loading";
    window.form.EndLoading();
    EXPECT_EQ(button.Width(), c.size);
    EXPECT_EQ(button.Height(), c.size);
    // Setting other bounds does not stick while the button follows its bitmap.
    button.SetBounds(10, 10, 50, 50);
    EXPECT_EQ(button.Width(), c.size);
  }
  Window window;
  auto& stretched = window.Add(10, 10, 60, 40);
  stretched.SetButtonSize(TBtnSize::bszStretchToButton);
  stretched.Bitmaps().SetUp(*Picture(18, 18, 0x0000FF));
  EXPECT_EQ(stretched.Width(), 60);
  // Values below -1 are raised to -1, the setting for centring.
  stretched.SetMargin(-2);
  EXPECT_EQ(stretched.Margin(), -1);
}

TEST(BitmapButton, DrawsTheBitmapOfItsStateWithoutItsTransparentColour) {
  Window window;
  auto& button = window.Add(10, 10);
  button.SetButtonSize(TBtnSize::bszStretchToButton);
  button.SetShowFocus(false);
  // The picture is a temporary that is destroyed at the end of this statement, yet it is drawn
  // later, so the button cannot depend on the caller's bitmap.
  button.Bitmaps().SetUp(*Picture(8, 6, 0x0000FF));
  button.Bitmaps().SetHot(*Picture(8, 6, 0x00FF00));
  button.Bitmaps().SetDown(*Picture(8, 6, 0xFF0000));
  auto& tiled = window.Add(100, 10, 30, 20);
  tiled.SetButtonSize(TBtnSize::bszTileToButton);
  tiled.Bitmaps().SetUp(*Picture(8, 6, 0x0000FF, 0xFFFFFF));
  window.Show();
  EXPECT_EQ(ScreenPixel(button, 40, 15), 0x0000FF);
  // The stretched olive corner lets the parent show.
  EXPECT_EQ(ScreenPixel(button, 0, 0), 0x999999);
  MoveMouseTo(ScreenPoint(button, 40, 15));
  EXPECT_EQ(ScreenPixel(button, 40, 15), 0x00FF00);
  // The pointer is still over the button, so this also shows that the pressed picture wins over
  // the hot one.
  MouseButton(true);
  EXPECT_EQ(button.State(), TBmpButtonState::rbsDown);
  EXPECT_EQ(ScreenPixel(button, 40, 15), 0xFF0000);
  MouseButton(false);
  // Tiles from the top-left corner, cut at the edges: the white centres repeat every 8 pixels.
  for (int x : {3, 11, 19, 27}) EXPECT_EQ(ScreenPixel(tiled, x, 2), 0xFFFFFF) << x;
  // Column 8 is column 0 of the second tile, where the olive pixel lies; column 7 is still the
  // first tile's fill.
  EXPECT_EQ(ScreenPixel(tiled, 8, 0), 0x999999);
  EXPECT_EQ(ScreenPixel(tiled, 7, 0), 0x0000FF);
  EXPECT_EQ(ScreenPixel(tiled, 29, 18), 0x0000FF);
  // The cut tile goes on counting normally: 29 is column 5 of its tile, and row 19 is row 1,
  // inside the white square, while row 18 above is row 0 and still red.
  EXPECT_EQ(ScreenPixel(tiled, 29, 19), 0xFFFFFF);
}

TEST(BitmapButton, RepaintsOnHoverOnlyWithAHotBitmapOrColour) {
  Window window;
  auto& plain = Make<TCountingButton>(window.form);
  plain.SetParent(&window.form);
  plain.SetBounds(10, 10, 80, 30);
  plain.SetButtonSize(TBtnSize::bszNeither);
  plain.SetCaption("IIII");
  auto& hot = Make<TCountingButton>(window.form);
  hot.SetParent(&window.form);
  hot.SetBounds(10, 60, 80, 30);
  hot.SetButtonSize(TBtnSize::bszNeither);
  hot.SetCaption("IIII");
  hot.SetHotFontColor(0x0000FF);
  window.Show();
  // Taken after Show, so the first painting of the window is not counted.
  const int plain_before = plain.paints, hot_before = hot.paints;
  MoveMouseTo(ScreenPoint(plain, 5, 5));
  // Entering and leaving are both covered by the one comparison that follows.
  window.Away();
  EXPECT_EQ(plain.paints, plain_before);
  MoveMouseTo(ScreenPoint(hot, 5, 5));
  EXPECT_GT(hot.paints, hot_before);
  bool red = false;
  // Smoothed text may blend with the background at its edges, so one pixel of pure red anywhere in
  // the caption area is enough.
  for (int y = 5; y < 25 && !red; ++y) {
    for (int x = 20; x < 60 && !red; ++x) red = ScreenPixel(hot, x, y) == 0x0000FF;
  }
  EXPECT_TRUE(red);
}

TEST(BitmapButton, HotOffsetLowersTheCaptionInEveryStateButDisabled) {
  Window window;
  auto& button = window.Add(10, 10, 120, 40);
  button.SetCaption("MMMM");
  button.Font().SetHeight(-20);
  button.SetShowFocus(false);
  // A group with all-up allowed lets the code below latch the button and also release it again.
  button.SetGroupIndex(3);
  button.SetAllowAllUp(true);
  window.Show();
  window.Away();
  // The first row with caption ink (anything darker than the parent's grey).
  const auto ink_top = [&] {
    Settle();
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 120; ++x) {
        // The limit of 0x60 lies below the parent's 0x99 and also below the 0x80 of an engraved
        // caption, so this search finds only normal dark text.
        if (SplitColor(ScreenPixel(button, x, y)).R < 0x60) return y;
      }
    }
    return -1;
  };
  const int plain = ink_top();
  ASSERT_GT(plain, 0);
  button.SetHotOffset(3);
  const int lowered = ink_top();
  EXPECT_GT(lowered, plain);
  button.SetDown(true);
  EXPECT_EQ(ink_top(), lowered + 1) << "latched: the down offset as well";
  button.SetDown(false);
  static_cast<TControl&>(button).SetEnabled(false);
  int engraved = -1;
  Settle();
  // The disabled caption is too light for ink_top, so its shadow colour is looked for directly.
  // Its top row equals the one measured before the hot offset was set.
  for (int y = 0; y < 40 && engraved < 0; ++y) {
    for (int x = 0; x < 120 && engraved < 0; ++x) engraved = ScreenPixel(button, x, y) == 0x808080 ? y : -1;
  }
  EXPECT_EQ(engraved, plain);
}

TEST(BitmapButton, ADisabledButtonShowsTheEmbossedBitmapAndAnEngravedCaption) {
  auto up = Picture(6, 6, 0xFFFFFF);
  up->Canvas().SetPixel(2, 2, clBlack);
  up->Canvas().SetPixel(5, 5, clBlack);
  TBitmap embossed;
  EmbossBitmap(*up, embossed);
  const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow);
  // Each black pixel turns into shadow with a white highlight one pixel further right and down:
  // (2, 2) gives (3, 3). At (5, 5), the last pixel, there is no room for the highlight. White and
  // olive source pixels both become the button face.
  EXPECT_EQ(embossed.Canvas().Pixel(2, 2), shadow);
  EXPECT_EQ(embossed.Canvas().Pixel(3, 3), 0xFFFFFF);
  EXPECT_EQ(embossed.Canvas().Pixel(5, 5), shadow);
  EXPECT_EQ(embossed.Canvas().Pixel(0, 0), face);
  EXPECT_EQ(embossed.Canvas().Pixel(4, 4), face);

  Window window;
  auto& button = window.Add(10, 10, 120, 40);
  button.SetButtonBorder(TButtonBorder::bbSingle);
  button.SetButtonSize(TBtnSize::bszStretchToButton);
  button.Bitmaps().SetTransparentColor(clFuchsia);
  button.Bitmaps().SetUp(*Picture(12, 4, 0x0000FF, clBlack));
  button.SetCaption("MMMM");
  button.Font().SetHeight(-24);
  static_cast<TControl&>(button).SetEnabled(false);
  window.Show();
  EXPECT_EQ(button.State(), TBmpButtonState::rbsDisabled);
  EXPECT_EQ(ScreenPixel(button, 5, 5), face) << "the red of the bitmap is gone";
  int engraved = 0;
  for (int y = 2; y < 38; ++y) {
    for (int x = 2; x < 118; ++x) {
      // Counts shadow pixels with white diagonally below them, the mark of engraved text. The
      // ranges stop two pixels short of each edge, which keeps the border out and x + 1 and y + 1
      // inside the button.
      engraved += ScreenPixel(button, x, y) == 0x808080 && ScreenPixel(button, x + 1, y + 1) == 0xFFFFFF;
    }
  }
  EXPECT_GT(engraved, 5);
}

TEST(BitmapButton, ALatchedButtonWithABorderIsCheckeredBehindItsBitmap) {
  Window window;
  auto& none = window.Add(10, 10, 40, 30);
  auto& single = window.Add(60, 10, 40, 30);
  for (TBmpButton* button : {&none, &single}) {
    button->SetButtonSize(TBtnSize::bszNeither);
    button->Bitmaps().SetUp(*Picture(4, 4, 0x0000FF));
    button->SetGroupIndex(7);
    button->SetAllowAllUp(true);
  }
  single.SetButtonBorder(TButtonBorder::bbSingle);
  none.SetDown(true);
  window.Show();
  // Latched but without a border, the button shows the plain parent here instead of the checker.
  EXPECT_EQ(ScreenPixel(none, 3, 3), 0x999999);
  none.SetDown(false);
  single.SetDown(true);
  Settle();
  EXPECT_EQ(single.State(), TBmpButtonState::rbsStayDown);
  // The checker grows one bevel out of the face, over the frame's top and left lines.
  EXPECT_EQ(ScreenPixel(single, 39, 15), 0x000000);
  EXPECT_EQ(ScreenPixel(single, 20, 29), 0x000000);
  const TColor face = ColorToRGB(clBtnFace);
  // The checker is white where x + y is even and face colour where it is odd: (0, 0), (2, 2) and
  // (3, 3) against (3, 2).
  EXPECT_EQ(ScreenPixel(single, 0, 0), 0xFFFFFF);
  EXPECT_EQ(ScreenPixel(single, 2, 2), 0xFFFFFF);
  EXPECT_EQ(ScreenPixel(single, 3, 2), face);
  EXPECT_EQ(ScreenPixel(single, 3, 3), 0xFFFFFF);
  // Disabled and enabled again, it is drawn latched as before.
  static_cast<TControl&>(single).SetEnabled(false);
  Settle();
  EXPECT_EQ(single.State(), TBmpButtonState::rbsDisabled);
  // Disabling removes the checker but not the latch, which comes back with the next enabling.
  EXPECT_EQ(ScreenPixel(single, 2, 2), face);
  static_cast<TControl&>(single).SetEnabled(true);
  Settle();
  EXPECT_EQ(single.State(), TBmpButtonState::rbsStayDown);
  EXPECT_EQ(ScreenPixel(single, 2, 2), 0xFFFFFF);
  single.SetShowDownPattern(false);
  Settle();
  EXPECT_EQ(ScreenPixel(single, 2, 2), face);
}

TEST(BitmapButton, GroupedButtonsLatchOneAtATimeAndStillClickWhenLatched) {
  Window window;
  std::vector<TBmpButton*> buttons;
  std::string clicked;
  for (int i = 0; i < 3; ++i) {
    TBmpButton& button = window.Add(10 + 90 * i, 10);
    button.SetGroupIndex(2);
    button.SetShowFocus(false);
    button.SetButtonSize(TBtnSize::bszStretchToButton);
    button.SetTag(i);
    // Collects the tags in click order, so one string proves both which buttons clicked and how
    // often.
    button.OnClick = [&clicked](TComponent& sender) { clicked += std::to_string(sender.Tag()); };
    buttons.push_back(&button);
  }
  int double_clicks = 0;
  buttons[1]->OnDblClick = [&](TComponent&) { ++double_clicks; };
  window.Show();
  ClickAt(ScreenPoint(*buttons[0], 10, 10));
  EXPECT_TRUE(buttons[0]->Down());
  ClickAt(ScreenPoint(*buttons[1], 10, 10));
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_TRUE(buttons[1]->Down());
  EXPECT_EQ(buttons[1]->State(), TBmpButtonState::rbsStayDown);
  ClickAt(ScreenPoint(*buttons[1], 10, 10));
  EXPECT_TRUE(buttons[1]->Down());
  // The third click lands on the button that is already latched. All-up is not allowed here, so it
  // stays down, but the click is still reported.
  EXPECT_EQ(clicked, "011");
  // Released outside: no click, and the latch stays.
  MoveMouseTo(ScreenPoint(*buttons[2], 10, 10));
  MouseButton(true);
  window.Away();
  // Dragging off the pressed button already shows it as up, before the mouse is released.
  EXPECT_EQ(buttons[2]->State(), TBmpButtonState::rbsUp);
  MouseButton(false);
  EXPECT_FALSE(buttons[2]->Down());
  EXPECT_EQ(clicked, "011");
  // A latched button reports a double click; it is also one more press.
  double_clicks = 0;
  // The two single clicks on this same point above could themselves have counted as a double
  // click, hence the counter set back to zero. Both presses add a "1", turning "011" into "01111".
  DoubleClickAt(ScreenPoint(*buttons[1], 10, 10));
  EXPECT_TRUE(WaitFor([&] { return clicked == "01111"; }));
  EXPECT_EQ(double_clicks, 1);
}

TEST(BitmapButton, EnterClicksAtOnceAndSpaceClicksOnRelease) {
  Window window;
  auto& button = window.Add(10, 10);
  button.SetModalResult(mrOk);
  int clicks = 0;
  button.OnClick = [&](TComponent&) { ++clicks; };
  auto& unfocusable = window.Add(100, 10);
  int other_clicks = 0;
  unfocusable.OnClick = [&](TComponent&) { ++other_clicks; };
  window.Show();
  button.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return button.Focused(); }));
  PressKey(VK_RETURN);
  EXPECT_EQ(clicks, 1);
  // A click also hands the button's modal result to its form.
  EXPECT_EQ(window.form.ModalResult(), mrOk);
  KeyDown(VK_SPACE);
  // Space only presses the button for now; the count stays at 1 until the key is released.
  EXPECT_EQ(button.State(), TBmpButtonState::rbsDown);
  EXPECT_EQ(clicks, 1);
  KeyUp(VK_SPACE);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(button.State(), TBmpButtonState::rbsUp);
  // The accelerator of the caption clicks it.
  button.SetCaption("&Login");
  PressKey('L', {VK_MENU});
  EXPECT_EQ(clicks, 3);

  // A button on a disabled form cannot take the focus: its press is not tracked and never clicks.
  EnableWindow(window.form.Handle(), FALSE);
  ClickAt(ScreenPoint(unfocusable, 10, 10));
  EXPECT_EQ(other_clicks, 0);
  EXPECT_EQ(unfocusable.State(), TBmpButtonState::rbsUp);
}

TEST(BitmapButton, AHandlerThatFreesItsButtonOrThrowsLeavesTheProgramRunning) {
  Window window;
  auto& doomed = window.Add(10, 10);
  doomed.OnClick = [](TComponent& sender) { sender.Free(); };
  auto& thrower = window.Add(100, 10);
  thrower.OnClick = [](TComponent&) { throw std::runtime_error("委托失败"); };
  // Has to exist before the clicks, since it collects the errors reported while it is alive.
  const TReportedErrors errors;
  window.Show();
  ClickAt(ScreenPoint(doomed, 10, 10));
  // Only the throwing button is left, so the other one was removed although its own click was
  // still being handled.
  EXPECT_EQ(window.form.ControlCount(), 1);
  ClickAt(ScreenPoint(thrower, 10, 10));
  ASSERT_EQ(errors.Texts().size(), 1u);
  // A second click must be handled and reported as well, which shows that the exception left the
  // button usable.
  ClickAt(ScreenPoint(thrower, 10, 10));
  EXPECT_EQ(errors.Texts().size(), 2u);
}

TEST(BitmapButton, CreatingPaintingAndFreeingLeaksNoGdiObject) {
  // The window lives inside the lambda, so it and its buttons are destroyed before the objects are
  // counted. Tiling, the three borders, latching, captions and a disabled bitmap each take their
  // own drawing path.
  const auto round = [] {
    Window window;
    for (TButtonBorder border : {TButtonBorder::bbNone, TButtonBorder::bbSingle, TButtonBorder::bbButton}) {
      auto& button = window.Add(10 + 90 * static_cast<int>(border), 10);
      button.SetButtonBorder(border);
      button.SetButtonSize(TBtnSize::bszTileToButton);
      button.Bitmaps().SetUp(*Picture(8, 8, 0x0000FF, clBlack));
      button.SetCaption("模式");
      button.SetGroupIndex(1);
      button.SetDown(true);
    }
    auto& disabled = window.Add(10, 60);
    disabled.Bitmaps().SetUp(*Picture(8, 8, 0x0000FF, clBlack));
    static_cast<TControl&>(disabled).SetEnabled(false);
    window.Show();
  };
  // A negative result is accepted, because the count may also fall during the round.
  EXPECT_LE(GdiObjectsLeftBy(round), 0);
}

}  // namespace
}  // namespace quorvel
