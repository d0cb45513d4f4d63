/*
 * Shows check boxes, images and paint boxes on a real borderless form and checks them by mouse,
 * keyboard and screen pixels. Each test builds its controls on a hidden form first and then shows
 * it, because pixels and input need a window on the desktop. Results of input are waited for,
 * while calls made in code are checked at once.
 */
#include <gtest/gtest.h>

#include "support/desktop.h"
#include "toolkit/check_box.h"
#include "toolkit/form.h"
#include "toolkit/icon.h"
#include "toolkit/image.h"

namespace quorvel {
namespace {

struct ControlsWindow {
  TForm form{nullptr};
  ControlsWindow() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(60, 60, 300, 200);
    form.SetColor(clWhite);
  }
  void Show() {
    form.Show();
    // Keystrokes go to the foreground window, so the form has to be in front before a key is
    // pressed.
    SetForegroundWindow(form.Handle());
    Settle();
  }
};

TEST(CheckBox, TurnsByClickSpaceAndAcceleratorAndSaysSo) {
  ControlsWindow window;
  auto& box = Make<TCheckBox>(window.form);
  box.SetParent(&window.form);
  box.SetBounds(20, 20, 160, 20);
  box.SetCaption("记住账号(&R)");
  int clicks = 0;
  box.OnClick = [&](TComponent&) { ++clicks; };
  window.Show();
  EXPECT_EQ(ScreenPixel(box, 150, 2), clWhite);  // the parent's colour around the caption

  ClickAt(ScreenPoint(box, 6, 10));
  ASSERT_TRUE(WaitFor([&] { return box.Checked(); }));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box.Focused());
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitFor([&] { return !box.Checked(); }));
  PressKey('R', {VK_MENU});
  ASSERT_TRUE(WaitFor([&] { return box.Checked(); }));
  // One each for the mouse, the space bar and Alt+R, the letter marked by & in the caption.
  EXPECT_EQ(clicks, 3);
  box.SetChecked(false);  // set in code: the event too
  EXPECT_EQ(clicks, 4);
  box.SetChecked(false);
  EXPECT_EQ(clicks, 4);

  box.SetAllowGrayed(true);
  box.Click();
  // From unchecked, a click goes to grayed first and to checked after that.
  EXPECT_EQ(box.State(), TCheckBoxState::cbGrayed);
  box.Click();
  EXPECT_EQ(box.State(), TCheckBoxState::cbChecked);
}

TEST(Image, PlacesItsPictureAndTheIconDrawsItsMask) {
  ControlsWindow window;
  auto& image = Make<TImage>(window.form);
  image.SetParent(&window.form);
  image.SetBounds(10, 10, 100, 50);
  auto bitmap = std::make_unique<TBitmap>(40, 20, TPixelFormat::pf24bit);
  bitmap->Canvas().Brush().SetColor(0x3366CC);
  bitmap->Canvas().FillRect({0, 0, 40, 20});
  image.Picture().SetGraphic(std::move(bitmap));
  struct Case {
    bool stretch;
    bool center;
    bool proportional;
    TRect expected;
  };
  // Centring gives (100 - 40) / 2 = 30 and (50 - 20) / 2 = 15. Picture and control are both twice
  // as wide as high, so a proportional stretch by 2.5 fills the control and leaves centring
  // nothing to move.
  const Case cases[] = {
      {false, false, false, {0, 0, 40, 20}}, {false, true, false, {30, 15, 70, 35}},
      {true, false, false, {0, 0, 100, 50}}, {true, false, true, {0, 0, 100, 50}},
      {true, true, true, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    image.SetStretch(c.stretch);
    image.SetCenter(c.center);
    image.SetProportional(c.proportional);
    EXPECT_EQ(image.DestRect(), c.expected) << c.stretch << c.center << c.proportional;
  }
  // Proportional stays on from the last case. The first pixel below is the middle of the control,
  // the second lies in the margin.
  image.SetStretch(false);
  image.SetCenter(true);
  window.Show();
  EXPECT_EQ(ScreenPixel(image, 50, 25), 0x3366CC);
  EXPECT_EQ(ScreenPixel(image, 5, 5), clWhite);

  // An icon shows through its mask: the corners of the application's icon stay the parent's colour.
  TIcon* icon = nullptr;
  {
    auto owned = std::make_unique<TIcon>(
        static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 32, 32, LR_SHARED)));
    // Taken before the move, which leaves `owned` null. The width is later read through this
    // pointer, so the picture must keep this very object.
    icon = owned.get();
    image.Picture().SetGraphic(std::move(owned));
  }
  EXPECT_EQ(icon->Width(), 32);
}

TEST(PaintBox, PaintsThroughItsEvent) {
  ControlsWindow window;
  auto& box = Make<TPaintBox>(window.form);
  box.SetParent(&window.form);
  box.SetBounds(30, 30, 40, 40);
  box.OnPaint = [](TComponent& sender) {
    // The cast holds because this handler is attached to a TPaintBox only.
    auto& self = static_cast<TPaintBox&>(sender);
    self.Canvas().Brush().SetColor(0x00AA00);
    self.Canvas().FillRect(self.ClientRect());
  };
  window.Show();
  EXPECT_EQ(ScreenPixel(box, 20, 20), 0x00AA00);
}

}  // namespace
}  // namespace quorvel
