/*
 * Drives the button controls with real mouse and key input on a visible form and checks clicks,
 * the pressed look and the painted pixels. Window supplies a form of a known colour, so a pixel of
 * 0x999999 means that the button left its parent visible there. A test adds its buttons, hooks
 * OnClick to a counter or a log, shows the form and only then sends input. Effects that arrive
 * through later messages or timers are awaited with WaitFor, while Settle gives unwanted ones a
 * chance to appear. The last test counts GDI objects over repeated runs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/error.h"
#include "controls/bitmap_button.h"
#include "controls/bitmap_push_button.h"
#include "controls/control_button.h"
#include "controls/gradient.h"
#include "controls/markup.h"
#include "controls/picture_button.h"
#include "controls/push_button.h"
#include "platform/timer.h"
#include "support/desktop.h"
#include "support/test_form.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

struct Window : TTestForm {
  Window() : TTestForm(0x999999, 320, 200) {}
  TW7Button& AddButton(int left, const std::string& caption) {
    auto& button = Add<TW7Button>(form, left, 20, 80, 25);
    button.SetCaption(caption);
    return button;
  }
};

TEST(PushButton, RoundCornersShowTheParentAndALighterFrame) {
  Window window;
  auto& button = window.AddButton(10, "确定");
  auto& light = window.AddButton(100, "取消");
  light.SetFrameColor(0xF0F0F0);
  window.Show();
  for (const auto& [x, y] : {std::pair{0, 0}, {79, 0}, {0, 24}, {79, 24}}) {
    EXPECT_EQ(ScreenPixel(button, x, y), 0x999999) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{1, 1}, {78, 1}, {1, 23}, {78, 23}}) {
    // The pixel diagonally inside each corner is the frame colour lightened by 20 per channel and
    // capped: 0x80 + 0x14 = 0x94, while 0xF0 + 0x14 would be 0x104 and ends at 0xFF.
    EXPECT_EQ(ScreenPixel(button, x, y), 0x949494) << x << "," << y;
    EXPECT_EQ(ScreenPixel(light, x, y), 0xFFFFFF) << x << "," << y;
  }
  EXPECT_EQ(ScreenPixel(button, 40, 0), 0x808080);
  // The gradient: Color at the top, FlatButtonColor in the bottom row inside the frame.
  EXPECT_EQ(ScreenPixel(button, 5, 23), 0xC0C0C0);
}

TEST(PushButton, ADisabledCaptionIsAWhiteCopyUnderTheFrameColour) {
  Window window;
  auto& button = window.AddButton(10, "MMMM");
  button.Font().SetHeight(-20);
  button.SetEnabled(false);
  window.Show();
  int white = 0, grey = 0;
  // Stays two pixels inside the button, since the frame is 0x808080 as well and would be counted
  // as grey. A white pixel counts only with the frame colour diagonally above its left, the sign
  // of a copy shifted by one to the right and down.
  for (int y = 2; y < 23; ++y) {
    for (int x = 2; x < 78; ++x) {
      const TColor pixel = ScreenPixel(button, x, y);
      white += pixel == 0xFFFFFF && ScreenPixel(button, x - 1, y - 1) == 0x808080;
      grey += pixel == 0x808080;
    }
  }
  EXPECT_GT(white, 5);
  EXPECT_GT(grey, 5);
}

TEST(PushButton, ClicksOnlyWhenReleasedInside) {
  Window window;
  auto& button = window.AddButton(10, "确定");
  int clicks = 0;
  button.OnClick = [&](TComponent&) { ++clicks; };
  window.Show();
  ClickAt(ScreenPoint(button, 10, 10));
  EXPECT_EQ(clicks, 1);
  MoveMouseTo(ScreenPoint(button, 10, 10));
  MouseButton(true);
  EXPECT_TRUE(button.PressedLook());
  // Leaving the button drops the pressed look but not the press itself: the second round comes
  // back before the release and still clicks.
  MoveMouseTo(ScreenPoint(window.form, 200, 150));
  EXPECT_FALSE(button.PressedLook());
  MouseButton(false);
  EXPECT_EQ(clicks, 1);
  MoveMouseTo(ScreenPoint(button, 10, 10));
  MouseButton(true);
  MoveMouseTo(ScreenPoint(window.form, 200, 150));
  MoveMouseTo(ScreenPoint(button, 12, 12));
  MouseButton(false);
  EXPECT_EQ(clicks, 2);
  // A double click counts as two presses.
  DoubleClickAt(ScreenPoint(button, 10, 10));
  EXPECT_TRUE(WaitFor([&] { return clicks == 4; }));
}

// Each kind of push button shows its press only while the pointer is over it, and clicks on a release over it.
TEST(PushButton, EveryKindTracksItsPressAndClicksOnlyOnAReleaseOverIt) {
  Window window;
  auto& flat = window.AddButton(10, "确定");
  auto& bitmap = Make<TBmpButton>(window.form);
  auto& picture = Make<TW7PngBtn>(window.form);
  for (TCustomControl* button : {static_cast<TCustomControl*>(&bitmap), static_cast<TCustomControl*>(&picture)}) {
    button->SetParent(&window.form);
  }
  bitmap.SetButtonSize(TBtnSize::bszNeither);
  bitmap.SetBounds(100, 20, 80, 25);
  picture.SetBounds(190, 20, 80, 25);
  // The three kinds report a press through different members, so each row wraps its own test in a
  // std::function and the loop below can treat them alike.
  const struct {
    TCustomControl& button;
    std::function<bool()> pressed;
  } buttons[] = {
      {flat, [&] { return flat.PressedLook(); }},
      {bitmap, [&] { return bitmap.State() == TBmpButtonState::rbsDown; }},
      {picture, [&] { return picture.State() == TW7PngBtnState::psPressed; }},
  };
  int clicks = 0;
  for (const auto& b : buttons) b.button.OnClick = [&](TComponent&) { ++clicks; };
  window.Show();
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button.ClassName());
    clicks = 0;
    MoveMouseTo(ScreenPoint(b.button, 10, 10));
    MouseButton(true);
    EXPECT_TRUE(b.pressed());
    MoveMouseTo(ScreenPoint(window.form, 200, 150));
    EXPECT_FALSE(b.pressed());
    MoveMouseTo(ScreenPoint(b.button, 12, 12));
    EXPECT_TRUE(b.pressed());
    MoveMouseTo(ScreenPoint(window.form, 200, 150));
    MouseButton(false);
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(clicks, 0);
    MoveMouseTo(ScreenPoint(b.button, 10, 10));
    MouseButton(true);
    MoveMouseTo(ScreenPoint(window.form, 200, 150));
    MoveMouseTo(ScreenPoint(b.button, 12, 12));
    MouseButton(false);
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(clicks, 1);
  }
}

TEST(PushButton, EnterEscapeSpaceAndAcceleratorsClickTheRightButton) {
  Window window;
  auto& ok = window.AddButton(10, "&OK");
  auto& cancel = window.AddButton(100, "取消");
  auto& other = window.AddButton(190, "其他");
  ok.SetDefault(true);
  cancel.SetCancel(true);
  std::string clicked;
  // b is captured by value, because the loop variable is gone when a click arrives. The string
  // collects captions, so it shows the order as well as the number of clicks.
  for (TW7Button* b : {&ok, &cancel, &other})
    b->OnClick = [&clicked, b](TComponent&) { clicked += b->Caption() + ";"; };
  window.Show();
  other.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return other.Focused(); }));
  // The focus is on other, so Enter goes to it and not to ok, the default button.
  PressKey(VK_RETURN);
  EXPECT_EQ(clicked, "其他;");
  PressKey(VK_ESCAPE, {VK_CONTROL});
  EXPECT_EQ(clicked, "其他;");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(clicked, "其他;取消;");
  PressKey(VK_SPACE);
  EXPECT_EQ(clicked, "其他;取消;其他;");
  // A key-up without its key-down on the button clicks nothing.
  KeyUp(VK_SPACE);
  EXPECT_EQ(clicked, "其他;取消;其他;");
  // Alt+O matches the ampersand in the caption and clicks ok, although the focus was put on
  // another button. The log shows the ampersand because Caption returns the raw text.
  PressKey('O', {VK_MENU});
  EXPECT_EQ(clicked, "其他;取消;其他;&OK;");
}

// The system's edit, as a form holds it.
class TPlainEdit : public TWinControl {
 public:
  explicit TPlainEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(10, 80, 100, 22);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    // The base fills params first; the class name is then replaced and the edit's styles are added
    // to the bits already there.
    TWinControl::CreateParams(params);
    params.WindowClass = L"EDIT";
    params.Style |= WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
  }
};

TEST(PushButton, EnterInAnEditClicksTheDefaultButtonAndNoCharacterReachesTheEdit) {
  Window window;
  auto& ok = window.AddButton(10, "确定");
  ok.SetDefault(true);
  auto& edit = Make<TPlainEdit>(window.form);
  edit.SetParent(&window.form);
  int clicks = 0;
  ok.OnClick = [&](TComponent&) { ++clicks; };
  window.Show();
  edit.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return edit.Focused(); }));
  // The letter proves that typed characters reach the edit, so a text that is still "a" after
  // Enter means the carriage return was held back. Without Shift the key gives a lower-case
  // letter.
  PressKey('A');
  PressKey(VK_RETURN);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(edit.Text(), "a");
  EXPECT_TRUE(ok.ActiveDefault());
}

TEST(PushButton, AHandlerMayFreeItsButtonOrThrow) {
  // Declared before window, so it is still collecting when the form and its buttons are torn down.
  const TReportedErrors errors;
  Window window;
  auto& freed = window.AddButton(10, "关闭");
  auto& thrower = window.AddButton(100, "出错");
  // The button is destroyed inside its own click, so code that runs after the handler must not
  // touch it any more; the guard tells whether it is gone.
  freed.OnClick = [](TComponent& sender) { sender.Free(); };
  thrower.OnClick = [](TComponent&) { throw Error("按钮出错"); };
  const TAliveGuard alive(freed);
  window.Show();
  ClickAt(ScreenPoint(freed, 10, 10));
  EXPECT_FALSE(alive);
  ClickAt(ScreenPoint(thrower, 10, 10));
  // The second throw comes by keyboard, so both ways of clicking must report the error and clear
  // the press.
  thrower.SetFocus();
  PressKey(VK_SPACE);
  EXPECT_EQ(errors.Texts(), (std::vector<std::string>{"按钮出错", "按钮出错"}));
  EXPECT_FALSE(thrower.PressedLook());
}

TEST(PushButton, AModalResultClosesTheModalForm) {
  Window window;
  window.form.SetBorderStyle(TFormBorderStyle::bsSingle);
  auto& button = window.AddButton(10, "关闭");
  button.SetModalResult(mrCancel);
  // ShowModal does not return until the form closes, so the click is put on a timer beforehand;
  // the 300 ms leave time for the form to appear.
  Timer later([&] { ClickAt(ScreenPoint(button, 10, 10)); });
  later.Start(300);
  EXPECT_EQ(window.form.ShowModal(), mrCancel);
}

TEST(PushButton, HotTrackingShowsTheHotFrameOnHoverAndFocus) {
  Window window;
  auto& button = window.AddButton(10, "确定");
  auto& other = window.AddButton(100, "其他");
  button.SetFrameHotTrack(true);
  button.SetFrameHotColor(0x0000FF);
  window.Show();
  // Hover and focus each turn the frame hot, so both are moved away before the plain frame is
  // expected.
  other.SetFocus();
  MoveMouseTo(ScreenPoint(window.form, 300, 150));
  Settle();
  EXPECT_EQ(ScreenPixel(button, 40, 0), 0x808080);
  MoveMouseTo(ScreenPoint(button, 40, 10));
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(button, 40, 0) == 0x0000FF; }));
  MoveMouseTo(ScreenPoint(window.form, 300, 150));
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(button, 40, 0) == 0x808080; }));
  button.SetFocus();
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(button, 40, 0) == 0x0000FF; }));
}

TEST(ControlButton, RepeatsWhileHeldAndClicksOnceMoreWhenReleasedInside) {
  Window window;
  auto& button = Make<TW7ControlButton>(window.form);
  button.SetParent(&window.form);
  button.SetBounds(10, 60, 17, 21);
  button.SetStyle(TW7ControlButtonStyle::cbsUp);
  button.SetRepeatClicks(true);
  button.SetInitialDelay(200);
  button.SetDelay(50);
  int clicks = 0;
  button.OnClick = [&](TComponent&) { ++clicks; };
  window.Show();
  MoveMouseTo(ScreenPoint(button, 8, 10));
  MouseButton(true);
  EXPECT_TRUE(WaitFor([&] { return clicks >= 3; }));
  // A delay longer than the test: the tick already set for the short one is the last, so that the release can be
  // told from a tick.
  button.SetDelay(60000);
  // Counting starts here: the pending 50 ms tick makes held + 1 and the next one is 60 s off, so
  // the release alone accounts for held + 2.
  const int held = clicks;
  EXPECT_TRUE(WaitFor([&] { return clicks == held + 1; }));
  Settle();
  EXPECT_EQ(clicks, held + 1);
  MouseButton(false);
  EXPECT_EQ(clicks, held + 2);

  // Released outside: the tick after the first delay, and no final click.
  MouseButton(true);
  EXPECT_TRUE(WaitFor([&] { return clicks == held + 3; }));
  MoveMouseTo(ScreenPoint(window.form, 200, 150));
  MouseButton(false);
  Settle();
  EXPECT_EQ(clicks, held + 3);
  EXPECT_FALSE(button.Down());
}

TEST(ControlButton, AnExceptionOfARepeatedClickStopsTheRepeating) {
  const TReportedErrors errors;
  Window window;
  auto& button = Make<TW7ControlButton>(window.form);
  button.SetParent(&window.form);
  button.SetBounds(10, 60, 17, 21);
  button.SetRepeatClicks(true);
  button.SetInitialDelay(50);
  button.SetDelay(20);
  int clicks = 0;
  button.OnClick = [&](TComponent&) {
    ++clicks;
    throw Error("重复出错");
  };
  window.Show();
  MoveMouseTo(ScreenPoint(button, 8, 10));
  MouseButton(true);
  EXPECT_TRUE(WaitFor([&] { return clicks == 1; }));
  // The next tick would be due 20 ms after the first, so a count that is still 1 after the wait
  // means the timer was stopped.
  Settle();
  EXPECT_EQ(clicks, 1);
  MouseButton(false);
  EXPECT_EQ(errors.Texts().front(), "重复出错");

  auto& freed = Make<TW7ControlButton>(window.form);
  freed.SetParent(&window.form);
  freed.SetBounds(40, 60, 17, 21);
  freed.OnClick = [](TComponent& sender) { sender.Free(); };
  const TAliveGuard alive(freed);
  ClickAt(ScreenPoint(freed, 8, 10));
  EXPECT_FALSE(alive);
}

TEST(ControlButton, GlyphCellsAndADisabledPress) {
  TW7ControlButton button(nullptr);
  TBitmap glyph(32, 16);
  button.SetGlyph(glyph);
  // Cells are counted as width over height: 32 / 16 = 2. A strip of 96 by 16 would make 6, which
  // is not accepted, and the count falls back to 1.
  EXPECT_EQ(button.NumGlyphs(), 2);
  TBitmap six(96, 16);
  button.SetGlyph(six);
  EXPECT_EQ(button.NumGlyphs(), 1);

  Window window;
  auto& disabled = Make<TW7ControlButton>(window.form);
  disabled.SetParent(&window.form);
  disabled.SetStyle(TW7ControlButtonStyle::cbsDown);
  disabled.SetEnabled(false);
  int clicks = 0;
  disabled.OnClick = [&](TComponent&) { ++clicks; };
  auto& empty = Make<TW7ControlButton>(window.form);
  empty.SetParent(&window.form);
  empty.SetBounds(100, 100, 17, 21);
  window.Show();
  // With neither a style nor a glyph set the button paints nothing, so the form's colour shows at
  // each sampled point.
  for (int y = 0; y < 21; y += 4) {
    for (int x = 0; x < 17; x += 4) EXPECT_EQ(ScreenPixel(empty, x, y), 0x999999);
  }
  ClickAt(ScreenPoint(disabled, 5, 5));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(disabled.Down());
}

TEST(Resources, ButtonsLeakNoGdiObject) {
  const auto cycle = [] {
    Window window;
    auto& button = window.AddButton(10, "确定");
    button.SetEnabled(false);
    window.AddButton(100, "取消").SetTransparent(true);
    auto& arrow = Make<TW7ControlButton>(window.form);
    arrow.SetParent(&window.form);
    arrow.SetStyle(TW7ControlButtonStyle::cbsDropDown);
    auto& pictured = Make<TW7BitBtn>(window.form);
    pictured.SetParent(&window.form);
    TBitmap glyph(32, 16);
    pictured.SetGlyph(glyph);
    auto& listed = Make<TW7BitBtn>(window.form);
    listed.SetParent(&window.form);
    listed.SetTop(60);
    auto& images = Make<TImageList>(window.form);
    images.AddMasked(glyph, clFuchsia);
    listed.SetImages(&images);
    listed.SetImageIndex(1);
    listed.SetEnabled(false);
    window.Show();
    window.form.Repaint();
    TBitmap paper(200, 100);
    DrawMarkupText(paper.Canvas(), "<B>行情</F><RED>数据</C><BR><$FF00>更新", {0, 0, 60, 100}, 2);
    for (int d = 0; d < 10; ++d) {
      FillGradient(paper.Canvas(), {0, 0, 50, 30}, static_cast<TGradientDirection>(d), clWhite, clBlue);
    }
  };
  // The first run is not counted, because it may create objects that are kept for good. The five
  // runs after it must leave the count unchanged; one object lost per run would show as 5.
  cycle();
  const int before = CountGdiObjects();
  for (int i = 0; i < 5; ++i) cycle();
  EXPECT_EQ(CountGdiObjects(), before);
}

}  // namespace
}  // namespace quorvel
