/*
 * Tests a picture button at three levels: the pure layout functions for the nine background slices
 * and the icon, the four images that a button renders from picture strips, and its behaviour on
 * screen under mouse and keyboard input. Strip writes the pictures as PNG files that LoadPictures
 * reads back, and Window supplies a form to put buttons on. Rendered images are read through
 * StateImage without showing the form, while the screen tests show it first and then read its
 * pixels. Colours in images are ARGB, but colours read from the screen have blue in the high byte,
 * so red is 0xFFFF0000 in the one and 0x0000FF in the other.
 */
#include <gtest/gtest.h>

#include <objidl.h>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <filesystem>
#include <vector>

#include "controls/bitmap_button.h"
#include "controls/picture_button.h"
#include "support/test_form.h"

namespace quorvel {
namespace {

namespace gp = Gdiplus;

// A strip of frames side by side, each of one colour, saved as a PNG file in the test's folder.
std::filesystem::path Strip(const std::string& name, int frame_width, int height, std::vector<gp::ARGB> colours) {
  // The picture is as wide as all its frames together: three colours at a frame width of 80 give
  // 240 pixels.
  gp::Bitmap strip(frame_width * static_cast<int>(colours.size()), height, PixelFormat32bppARGB);
  {
    // The inner block ends the life of the Graphics object, and with it the drawing, before the
    // bitmap is saved.
    gp::Graphics graphics(&strip);
    for (size_t i = 0; i < colours.size(); ++i) {
      gp::SolidBrush brush{gp::Color(colours[i])};
      graphics.FillRectangle(&brush, static_cast<int>(i) * frame_width, 0, frame_width, height);
    }
  }
  UINT count = 0, size = 0;
  // The size is in bytes and exceeds count times the size of one entry, because the strings that
  // the entries point to lie in the same buffer. That is why the buffer is a vector of char, and
  // why it must live until Save has used the class id.
  gp::GetImageEncodersSize(&count, &size);
  std::vector<char> buffer(size);
  auto* encoders = reinterpret_cast<gp::ImageCodecInfo*>(buffer.data());
  gp::GetImageEncoders(count, size, encoders);
  const auto* png = std::find_if(encoders, encoders + count, [](const gp::ImageCodecInfo& codec) {
    return std::wstring(codec.MimeType) == L"image/png";
  });
  // The name alone decides the path, so two strips with the same name would overwrite each other.
  // Each call in these tests uses its own name.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / (name + ".png");
  EXPECT_EQ(strip.Save(file.wstring().c_str(), &png->Clsid, nullptr), gp::Ok);
  return file;
}

gp::ARGB PixelOf(gp::Bitmap* image, int x, int y) {
  gp::Color colour;
  image->GetPixel(x, y, &colour);
  return colour.GetValue();
}

// Walks the width and height of the first image only, so both images must have the same size. One
// differing pixel is enough for false.
bool SameImages(gp::Bitmap* a, gp::Bitmap* b) {
  for (UINT y = 0; y < a->GetHeight(); ++y) {
    for (UINT x = 0; x < a->GetWidth(); ++x) {
      if (PixelOf(a, x, y) != PixelOf(b, x, y)) return false;
    }
  }
  return true;
}

// The default size of 65 x 25 is the one that the slicing test and the pixel positions in the
// strip tests count on.
struct Window : TTestForm {
  Window() : TTestForm(0xFFFFFF, 400, 200) {}
  TW7PngBtn& Add(int left, int top, const std::string& caption, int width = 65, int height = 25) {
    auto& button = TTestForm::Add<TW7PngBtn>(form, left, top, width, height);
    button.SetCaption(caption);
    return button;
  }
};

// Searches the whole control because the position of a letter's strokes depends on the font. It
// needs one pixel of exactly this colour; smoothed edges with mixed colours do not count. The
// control must already be on the screen.
bool ShowsColour(const TControl& control, TColor colour) {
  for (int y = 0; y < control.Height(); ++y) {
    for (int x = 0; x < control.Width(); ++x) {
      if (ScreenPixel(control, x, y) == colour) return true;
    }
  }
  return false;
}

TEST(PictureButtonLayout, SlicesTheBackgroundFrameInNine) {
  // A 240 x 25 strip of three 80-pixel frames on a 65 x 25 button, corners of 5.
  const auto slices = BackgroundSlices(5, 1, 80, 25, 65, 25);
  // Each row holds source and destination, in the order of the four corners (top left, top right,
  // bottom left, bottom right), the centre, then the left, top, right and bottom edges. Frame 1
  // starts at x = 80, so its right corners start at 80 + 80 - 5 = 155 and land at 65 - 5 = 60.
  // Corners keep their size, while the centre shrinks from 80 - 10 = 70 to 65 - 10 = 55 pixels.
  const TLayoutRect expected[9][2] = {
      {{80, 0, 5, 5}, {0, 0, 5, 5}},     {{155, 0, 5, 5}, {60, 0, 5, 5}},   {{80, 20, 5, 5}, {0, 20, 5, 5}},
      {{155, 20, 5, 5}, {60, 20, 5, 5}}, {{85, 5, 70, 15}, {5, 5, 55, 15}}, {{80, 5, 5, 15}, {0, 5, 5, 15}},
      {{85, 0, 70, 5}, {5, 0, 55, 5}},   {{155, 5, 5, 15}, {60, 5, 5, 15}}, {{85, 20, 70, 5}, {5, 20, 55, 5}},
  };
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(slices[i].Source, expected[i][0]) << i;
    EXPECT_EQ(slices[i].Dest, expected[i][1]) << i;
  }
  // Without corners the centre takes the whole frame.
  EXPECT_EQ(BackgroundSlices(0, 0, 80, 25, 65, 25)[4].Dest, (TLayoutRect{0, 0, 65, 25}));
}

TEST(PictureButtonLayout, PlacesGlowIconAndCaptionAndMirrorsRightAndBottom) {
  TIconMetrics m;
  m.Margin = 2;
  m.Spacing = 4;
  m.GlowWidth = 3;
  m.FrameWidth = 16;
  m.IconHeight = 15;
  m.Width = 80;
  m.Height = 26;
  struct Case {
    TW7PngBtnLayout layout;
    bool stretch;
    TLayoutRect glow, icon, text;
  };
  // With the icon on the left, its top is (26 - 15) / 2 = 5.5. The glow reaches 3 pixels further
  // on each side: 2 - 3 = -1, and 16 + 6 = 22 wide. The text starts at 2 + 16 + 4 + 1 = 23 and
  // ends at 77. On the right everything is mirrored: the icon at 80 - 2 - 16 = 62, the text at 80
  // - 77 = 3. The top and bottom layouts mirror in the same way over the height of 26.
  const Case cases[] = {
      {TW7PngBtnLayout::pblPngLeft, false, {-1, 2.5f, 22, 21}, {2, 5.5f, 16, 15}, {23, 2, 54, 26}},
      {TW7PngBtnLayout::pblPngRight, false, {59, 2.5f, 22, 21}, {62, 5.5f, 16, 15}, {3, 2, 54, 26}},
      {TW7PngBtnLayout::pblPngTop, false, {29, -1, 22, 21}, {32, 2, 16, 15}, {2, 22, 75, 1}},
      {TW7PngBtnLayout::pblPngBottom, false, {29, 6, 22, 21}, {32, 9, 16, 15}, {2, 3, 75, 1}},
      // dh = 22, dw = min(Trunc(22 * 16 / 15), 76) = 23.
      {TW7PngBtnLayout::pblPngLeft, true, {-1, -1, 29, 27}, {2, 2, 23, 21}, {30, 2, 47, 26}},
      {TW7PngBtnLayout::pblPngRight, true, {52, -1, 29, 27}, {55, 2, 23, 21}, {3, 2, 47, 26}},
  };
  for (const Case& c : cases) {
    // The metrics are shared by all cases; only these two fields change from one case to the next.
    m.Layout = c.layout;
    m.Stretch = c.stretch;
    const TIconLayout layout = IconLayout(m);
    const std::string name = std::to_string(static_cast<int>(c.layout)) + (c.stretch ? " stretched" : "");
    EXPECT_EQ(layout.Glow, c.glow) << name;
    EXPECT_EQ(layout.Icon, c.icon) << name;
    EXPECT_EQ(layout.Text, c.text) << name;
  }
}

TEST(PictureButton, WithoutImagesTheCaptionTakesTheFallbackColourOfItsState) {
  Window window;
  // The caption and font are large so that the strokes hold pixels of the pure colour, which
  // ShowsColour needs.
  auto& button = window.Add(10, 10, "MMMM", 120, 40);
  button.Font().SetName("Arial");
  button.Font().SetHeight(-26);
  button.NormalFontColor = 0x0000FF;
  button.HotFontColor = 0x00FF00;
  button.DownFontColor = 0xFF0000;
  button.DisabledFontColor = 0x00FFFF;
  window.Show();
  EXPECT_TRUE(ShowsColour(button, 0x0000FF));
  // The states are walked in the order a user meets them. The mouse has to be over the button
  // before it is pressed, and it is released before the button is disabled.
  MoveMouseTo(ScreenPoint(button, 5, 5));
  EXPECT_TRUE(ShowsColour(button, 0x00FF00));
  MouseButton(true);
  EXPECT_EQ(button.State(), TW7PngBtnState::psPressed);
  EXPECT_TRUE(ShowsColour(button, 0xFF0000));
  MouseButton(false);
  static_cast<TControl&>(button).SetEnabled(false);
  Settle();
  EXPECT_TRUE(ShowsColour(button, 0x00FFFF));
  // The disabled caption must replace the normal one, not merely be drawn in addition to it.
  EXPECT_FALSE(ShowsColour(button, 0x0000FF));
}

TEST(PictureButton, RendersOneImagePerStateFromTheBackgroundStrip) {
  const auto strip = Strip("background", 80, 25, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  Window window;
  auto& button = window.Add(10, 10, "登录");
  button.NormalFontColor = 0x0000FF;  // no effect once there is an image
  button.Pictures().SetBackgroundSideWidth(5);
  button.LoadPictures("", strip);
  ASSERT_NE(button.Pictures().Background(), nullptr);
  // The strip has frames for the normal, hot and pressed images only; the disabled image, index 3,
  // takes the first frame again.
  const gp::ARGB expected[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000};
  for (int k = 0; k < 4; ++k) {
    // The two points lie in opposite corner slices: with a side width of 5, the bottom right
    // corner covers x from 60 to 64 and y from 20 to 24.
    EXPECT_EQ(PixelOf(button.StateImage(k), 2, 2), expected[k]) << k;
    EXPECT_EQ(PixelOf(button.StateImage(k), 62, 22), expected[k]) << k;
  }
  int clicks = 0, double_clicks = 0;
  button.OnClick = [&](TComponent&) { ++clicks; };
  button.OnDblClick = [&](TComponent&) { ++double_clicks; };
  window.Show();
  // The mouse must be off the button here, or the hot image could show in place of the normal one.
  window.Away();
  EXPECT_EQ(ScreenPixel(button, 2, 2), 0x0000FF);  // red, as the screen reads $BBGGRR
  MoveMouseTo(ScreenPoint(button, 30, 3));
  EXPECT_EQ(ScreenPixel(button, 2, 2), 0x00FF00);
  MouseButton(true);
  EXPECT_EQ(ScreenPixel(button, 2, 2), 0xFF0000);
  MouseButton(false);
  EXPECT_EQ(clicks, 1);
  // After a click the normal image shows, though the mouse is still over the button.
  EXPECT_FALSE(button.MouseInside());
  EXPECT_EQ(ScreenPixel(button, 2, 2), 0x0000FF);
  // A double click is two clicks and never a double click.
  DoubleClickAt(ScreenPoint(button, 30, 3));
  // One click from before and two from the double click make three.
  EXPECT_TRUE(WaitFor([&] { return clicks == 3; }));
  EXPECT_EQ(double_clicks, 0);
  // A file that is not there gives no strip.
  button.LoadPictures("", std::filesystem::temp_directory_path() / "missing.png");
  EXPECT_EQ(button.Pictures().Background(), nullptr);
}

TEST(PictureButton, ATooNarrowIconStripLeavesOnlyTheBackground) {
  const auto background = Strip("plain", 65, 25, {0xFF808080});
  // Two frames of one pixel make a strip 2 pixels wide, so a division into three frames leaves no
  // whole pixel for any of them.
  const auto narrow = Strip("narrow", 1, 16, {0xFFFF0000, 0xFFFF0000});
  Window window;
  auto& button = window.Add(10, 10, "MMMM");
  // With a single background frame all four state images share the same grey, so one expected
  // colour serves for each of them.
  button.Pictures().SetBackgroundNum(1);
  button.LoadPictures(narrow, background);
  for (int k = 0; k < 4; ++k) {
    for (int x = 0; x < 65; ++x) {
      // Every pixel is compared, so a trace of icon, glow or caption anywhere fails the test.
      // ASSERT stops at the first one instead of reporting up to 65 * 25 pixels per image.
      for (int y = 0; y < 25; ++y) ASSERT_EQ(PixelOf(button.StateImage(k), x, y), 0xFF808080u) << k;
    }
  }
}

TEST(PictureButton, HaloAndGlowShowOnlyInTheHotAndPressedImagesOfAButtonWithAnIcon) {
  const auto background = Strip("back", 20, 25, {0xFF404040});
  const auto icons = Strip("icons", 16, 16, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
  Window window;
  TW7PngBtn* buttons[4];
  // Buttons 0 and 1 have an icon, 2 and 3 have none; 0 and 2 have the font side switched on, 1 and
  // 3 have it off. Size, caption and background are equal, so the images of a pair can differ
  // through that one setting only.
  for (int i = 0; i < 4; ++i) {
    buttons[i] = &window.Add(10, 10 + 30 * i, "行情", 80, 26);
    buttons[i]->Pictures().SetBackgroundNum(1);
    buttons[i]->Colors().SetFontSide(i % 2 == 0);
    buttons[i]->LoadPictures(i < 2 ? icons : std::filesystem::path(), background);
  }
  // With an icon, the halo changes the hot and pressed images only.
  EXPECT_TRUE(SameImages(buttons[0]->StateImage(0), buttons[1]->StateImage(0)));
  EXPECT_FALSE(SameImages(buttons[0]->StateImage(1), buttons[1]->StateImage(1)));
  EXPECT_FALSE(SameImages(buttons[0]->StateImage(2), buttons[1]->StateImage(2)));
  EXPECT_TRUE(SameImages(buttons[0]->StateImage(3), buttons[1]->StateImage(3)));
  // Without one, never.
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(SameImages(buttons[2]->StateImage(k), buttons[3]->StateImage(k))) << k;
  // The glow: yellow round the icon in the hot image, none in the normal one; the disabled icon is grey.
  const int gx = 2 - 2, gy = 13;
  // Button 1 is sampled because its font side is off, so the halo cannot colour the pixel. The
  // glow blends with the dark background, hence limits for red, green and blue instead of one
  // exact value.
  const gp::ARGB hot = PixelOf(buttons[1]->StateImage(1), gx, gy);
  EXPECT_GT((hot >> 16) & 0xFF, 0xA0u);
  EXPECT_GT((hot >> 8) & 0xFF, 0xA0u);
  EXPECT_LT(hot & 0xFF, 0x50u);
  EXPECT_EQ(PixelOf(buttons[1]->StateImage(0), gx, gy), 0xFF404040u);
  EXPECT_EQ(PixelOf(buttons[1]->StateImage(0), 10, 13), 0xFFFF0000u);
  const gp::ARGB grey = PixelOf(buttons[1]->StateImage(3), 10, 13);
  // Equal red, green and blue parts mean grey, whatever the brightness.
  EXPECT_EQ((grey >> 16) & 0xFF, grey & 0xFF);
  EXPECT_EQ((grey >> 8) & 0xFF, grey & 0xFF);
}

TEST(PictureButton, GroupedButtonsLatchOneAtATime) {
  Window window;
  std::vector<TW7PngBtn*> buttons;
  std::string seen;
  for (int i = 0; i < 3; ++i) {
    TW7PngBtn& button = window.Add(10 + 80 * i, 10, "模式");
    button.SetGroupIndex(1);
    // Notes the value of Down at the moment of the event, one letter per click, for the check of
    // the order below.
    button.OnClick = [&seen, &button](TComponent&) { seen += button.Down() ? "D" : "u"; };
    buttons.push_back(&button);
  }
  window.Show();
  ClickAt(ScreenPoint(*buttons[0], 10, 10));
  EXPECT_TRUE(buttons[0]->Down());
  EXPECT_EQ(buttons[0]->State(), TW7PngBtnState::psLatched);
  window.Away();
  ClickAt(ScreenPoint(*buttons[2], 10, 10));
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_TRUE(buttons[2]->Down());
  window.Away();
  ClickAt(ScreenPoint(*buttons[2], 10, 10));
  // A second click on the button that is down leaves it down, because the group does not yet allow
  // all its buttons to be up.
  EXPECT_TRUE(buttons[2]->Down());
  // OnClick sees Down as it was before the toggle.
  EXPECT_EQ(seen, "uuD");
  buttons[2]->SetAllowAllUp(true);
  // The setting made on one button has reached another one of the group.
  EXPECT_TRUE(buttons[0]->AllowAllUp());
  window.Away();
  ClickAt(ScreenPoint(*buttons[2], 10, 10));
  for (TW7PngBtn* button : buttons) EXPECT_FALSE(button->Down());
  EXPECT_EQ(buttons[2]->State(), TW7PngBtnState::psNormal);
}

TEST(PictureButton, ALatchedButtonDisabledAndEnabledAgainShowsItsPressedImage) {
  const auto strip = Strip("latched", 80, 25, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  Window window;
  auto& button = window.Add(10, 10, "模式");
  button.LoadPictures("", strip);
  button.SetGroupIndex(1);
  // The button is put down by code before the form is shown, so the pressed image cannot come from
  // a mouse press.
  button.SetDown(true);
  window.Show();
  window.Away();
  EXPECT_EQ(ScreenPixel(button, 2, 2), 0xFF0000);
  // Enabled again before and after the disabled look was painted.
  for (const bool painted : {false, true}) {
    // The first pass enables the button again at once, with the disabled image still unpainted;
    // the second lets it be painted in between, which shows the first frame, red.
    static_cast<TControl&>(button).SetEnabled(false);
    if (painted) {
      Settle();
      EXPECT_EQ(ScreenPixel(button, 2, 2), 0x0000FF);
    }
    static_cast<TControl&>(button).SetEnabled(true);
    // The state must be right immediately, before any repaint; the pixel is read only after
    // Settle.
    EXPECT_EQ(button.State(), TW7PngBtnState::psLatched) << painted;
    Settle();
    EXPECT_EQ(ScreenPixel(button, 2, 2), 0xFF0000) << painted;
  }
}

TEST(PictureButton, EnterClicksTheDefaultButtonUnlessAModifierIsHeld) {
  Window window;
  auto& login = window.Add(10, 10, "登录");
  login.SetDefault(true);
  login.SetModalResult(mrOk);
  auto& exit = window.Add(90, 10, "退出");
  exit.SetCancel(true);
  std::string clicked;
  login.OnClick = [&](TComponent&) { clicked += "L"; };
  exit.OnClick = [&](TComponent&) { clicked += "X"; };
  // A button of another class takes the focus, so Enter and Escape must find their buttons through
  // the form and not through the focus.
  auto& other = Make<TBmpButton>(window.form);
  other.SetParent(&window.form);
  other.SetBounds(200, 10, 60, 25);
  window.Show();
  other.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return other.Focused(); }));
  PressKey(VK_RETURN, {VK_CONTROL});
  EXPECT_EQ(clicked, "");
  PressKey(VK_RETURN);
  EXPECT_EQ(clicked, "L");
  // The click has also passed the button's modal result on to the form.
  EXPECT_EQ(window.form.ModalResult(), mrOk);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(clicked, "LX");
  // The accelerator of the caption.
  exit.SetCaption("退出(&Q)");
  // VK_MENU is the Alt key. The caption was changed after the form was shown, so the new
  // accelerator must take effect at once.
  PressKey('Q', {VK_MENU});
  EXPECT_EQ(clicked, "LXX");
}

TEST(PictureButton, APressThatCannotFocusTheButtonIsIgnored) {
  Window window;
  auto& button = window.Add(10, 10, "登录");
  bool pressed = false;
  int clicks = 0;
  // The mouse-down event is recorded apart from the click, as the press itself must already be
  // dropped, not just the click that would follow.
  button.OnMouseDown = [&](TComponent&, TMouseButton, TShiftState, int, int) { pressed = true; };
  button.OnClick = [&](TComponent&) { ++clicks; };
  window.Show();
  // A modal window elsewhere disables the form.
  static_cast<TControl&>(window.form).SetEnabled(false);
  ClickAt(ScreenPoint(button, 10, 10));
  EXPECT_FALSE(pressed);
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(button.State(), TW7PngBtnState::psPressed);
}

TEST(PictureButton, AHandlerThatFreesItsFormLeavesTheProgramRunning) {
  // Created with new and without a Window, because the click handler ends the life of this form.
  auto* form = new TForm(nullptr);
  form->SetBorderStyle(TFormBorderStyle::bsNone);
  form->SetBounds(40, 40, 200, 100);
  auto& button = Make<TW7PngBtn>(*form);
  button.SetParent(form);
  button.SetCaption("关闭");
  bool freed = false;
  // The button belongs to the form, so it goes away while its own click is still being handled.
  // Reaching the last check shows that control came back from that click.
  button.OnClick = [&](TComponent&) {
    form->Free();
    freed = true;
  };
  form->Show();
  SetForegroundWindow(form->Handle());
  Settle();
  ClickAt(ScreenPoint(button, 10, 10));
  EXPECT_TRUE(freed);
}

TEST(PictureButton, CreatingPaintingAndFreeingLeaksNoGdiObject) {
  const auto background = Strip("leak", 80, 25, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  const auto icons = Strip("leakicons", 16, 16, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  // One round creates, shows and destroys a window with the three kinds of button: icon and
  // background, background only, and no picture. The strips are made outside it, so that making
  // them does not count.
  const auto round = [&] {
    Window window;
    window.Add(10, 10, "登录").LoadPictures(icons, background);
    window.Add(90, 10, "测速").LoadPictures("", background);
    window.Add(170, 10, "离线");
    window.Show();
    // The point (20, 20) of the form lies on the first button, which covers x from 10 to 74 and y
    // from 10 to 34, so the mouse is over a button with pictures.
    MoveMouseTo(ScreenPoint(window.form, 20, 20));
  };
  EXPECT_LE(GdiObjectsLeftBy(round), 0);
}

}  // namespace
}  // namespace quorvel
