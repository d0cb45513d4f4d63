/*
 * Tests panels, a picture container and a panel that drags its window, on a real form. Layout
 * tests align a child to the client area and read its bounds, while drawing tests read pixels from
 * the screen. TPaintCounter stands in as a child where the number of repaints matters. Painting
 * comes through the message queue, so changes made after Show are followed by Settle or WaitFor
 * before the result is read.
 */
#include <gtest/gtest.h>

#include <thread>

#include "controls/container.h"
#include "controls/move_panel.h"
#include "controls/panel.h"
#include "support/test_form.h"

namespace quorvel {
namespace {

// The grey differs from the colours the panel tests draw with, so a pixel of the form showing
// through can be told from the panel's own.
struct Window : TTestForm {
  Window() : TTestForm(0x999999, 320, 200) {}
};

// A child that paints nothing and counts how often it was asked to.
class TPaintCounter : public TCustomControl {
  QUORVEL_CLASS(TPaintCounter, TCustomControl)

 public:
  explicit TPaintCounter(TComponent* owner) : TCustomControl(owner) {}
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  int paints = 0;

  // The class is local to this file, so this entry is how a panel can learn that the child is
  // transparent. The array is static because the returned span merely points to it.
  static std::span<const TPropertyInfo> Properties() {
    static const TPropertyInfo properties[] = {MakeProperty<TPaintCounter, bool>(
        "Transparent", TPropertyInfo::Kind::kBoolean, &TPaintCounter::Transparent, &TPaintCounter::SetTransparent)};
    return properties;
  }

 protected:
  void Paint() override { ++paints; }

 private:
  bool transparent_ = false;
};

TEST(Panel, AlignsChildrenInsideItsBorderLinesAndCorners) {
  struct Case {
    const char* name;
    TBevelCut outer;
    TSides sides;
    TRoundStyles round;
    TRect expected;  // for a 100 x 50 panel
  };
  // The expected rectangles add up edge by edge. Without bevel or lines the area starts one pixel
  // outside the panel, at {-1, -1, 101, 51}. A raised bevel moves the four edges in by 1, a border
  // line moves its own edge in by 1, and rounding moves the four in by 1 more. So left and top
  // lines without a bevel give {0, 0, 101, 51}.
  const Case cases[] = {
      {"title bar", TBevelCut::bvRaised, 0, 0, {0, 0, 100, 50}},
      {"content", TBevelCut::bvRaised, kAllSides, 0, {1, 1, 99, 49}},
      {"no bevel, no sides", TBevelCut::bvNone, 0, 0, {-1, -1, 101, 51}},
      {"no bevel, all sides", TBevelCut::bvNone, kAllSides, 0, {0, 0, 100, 50}},
      {"no bevel, rounded", TBevelCut::bvNone, kAllSides, rtBottom, {1, 1, 99, 49}},
      {"left and top only", TBevelCut::bvNone, sdLeft | sdTop, 0, {0, 0, 101, 51}},
  };
  for (const Case& c : cases) {
    Window window;
    auto& panel = window.Add<TW7Panel>(window.form, 10, 10, 100, 50);
    panel.SetBevelOuter(c.outer);
    panel.SetBorderSides(c.sides);
    panel.SetRoundStyle(c.round);
    auto& child = window.Add<TW7Panel>(panel, 0, 0, 5, 5);
    // alClient replaces the 5 x 5 bounds with the whole area that the panel leaves to its
    // children.
    child.SetAlign(TAlign::alClient);
    EXPECT_EQ(child.BoundsRect(), c.expected) << c.name;
  }
}

TEST(Panel, RoundedTopCornersShowTheParentColour) {
  Window window;
  auto& panel = window.Add<TW7Panel>(window.form, 10, 10, 100, 50);
  panel.SetFlated(true);
  panel.SetColor(0xE0E0E0);
  panel.SetRoundStyle(rtTop);
  window.Show();
  // Three pixels are cut from each top corner. The panel is 100 wide, so its right column is x =
  // 99.
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 1}, {1, 0}, {99, 0}, {99, 1}, {98, 0}}) {
    EXPECT_EQ(ScreenPixel(panel, x, y), 0x999999) << x << "," << y;
  }
  // The pixel diagonally inside the cut belongs to the border, which closes the line around the
  // corner.
  EXPECT_EQ(ScreenPixel(panel, 1, 1), 0xC68A52);
  EXPECT_EQ(ScreenPixel(panel, 98, 1), 0xC68A52);
  // The border lines and the square bottom corners.
  for (const auto& [x, y] : {std::pair{50, 0}, {0, 25}, {99, 25}, {50, 49}, {0, 49}, {99, 49}}) {
    EXPECT_EQ(ScreenPixel(panel, x, y), 0xC68A52) << x << "," << y;
  }
  EXPECT_EQ(ScreenPixel(panel, 50, 25), 0xE0E0E0);

  // Without bevels there are neither lines nor corners.
  panel.SetBevelOuter(TBevelCut::bvNone);
  Settle();
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {50, 0}, {0, 25}, {99, 49}}) {
    EXPECT_EQ(ScreenPixel(panel, x, y), 0xE0E0E0) << x << "," << y;
  }
}

TEST(Panel, TheGradientRunsFromTheStartColourDownToTheStopColour) {
  Window window;
  auto& panel = window.Add<TW7Panel>(window.form, 10, 10, 100, 21);
  panel.SetBorderSides(0);
  panel.SetVisualStyle(TVisualStyle::vsGradient);
  panel.SetGradientColorStop(0xC1C1C1);
  window.Show();
  EXPECT_EQ(ScreenPixel(panel, 50, 20), 0xC1C1C1);
  // The colour runs in 16.16 fixed point, one step a row, up from the stop colour in the bottom
  // row. A step is 62 * 65536 / 21 = 193487. Row 0 lies 20 steps above row 20, which gives 252, so
  // the top row is just short of the full 255.
  const int step = (255 - 0xC1) * 65536 / 21;
  const int top = (0xC1 * 65536 + 20 * step) >> 16;
  // The multiplication copies the grey level into the three colour bytes: 252 becomes 0xFCFCFC.
  EXPECT_EQ(ScreenPixel(panel, 50, 0), top * 0x010101);
  // The classic look is the standard panel's: its colour inside a raised bevel.
  auto& classic = window.Add<TW7Panel>(window.form, 10, 60, 100, 30);
  classic.SetParentColor(false);
  classic.SetColor(0x336699);
  Settle();
  EXPECT_EQ(ScreenPixel(classic, 50, 15), 0x336699);
  EXPECT_EQ(ScreenPixel(classic, 50, 0), static_cast<TColor>(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(ScreenPixel(classic, 50, 29), static_cast<TColor>(ColorToRGB(clBtnShadow)));
}

TEST(Panel, FlatMakesItWhiteAndADisabledCaptionIsTwoCopiesInTheBorderColour) {
  Window window;
  auto& panel = window.Add<TW7Panel>(window.form, 10, 10, 200, 60);
  panel.SetColor(0x00FF00);
  panel.SetFlated(true);
  // Turning the flat look on overwrites the green that was set before, and turning it off again
  // doesn't bring it back.
  EXPECT_EQ(panel.Color(), 0xFFFFFF);
  panel.SetFlated(false);
  EXPECT_EQ(panel.Color(), 0xFFFFFF);
  panel.SetFlated(true);

  panel.SetBorderColor(0x0000C0);
  panel.Font().SetName("Arial");
  panel.Font().SetHeight(-30);
  panel.SetCaption("IIII");
  static_cast<TControl&>(panel).SetEnabled(false);
  window.Show();
  // Every border-coloured caption pixel that has a white pixel up-left of it belongs to the lower copy, which
  // must have the upper copy's pixel up-left; so the ink is two copies, one pixel apart.
  int ink = 0, pairs = 0, other = 0;
  // The scan stays 5 pixels inside the panel, since the border lines have the same colour as the
  // caption and would count as ink.
  for (int y = 5; y < 55; ++y) {
    for (int x = 5; x < 195; ++x) {
      const TColor pixel = ScreenPixel(panel, x, y);
      if (pixel == 0x0000C0) {
        ++ink;
        if (ScreenPixel(panel, x - 1, y - 1) == 0x0000C0) ++pairs;
      } else if (SplitColor(pixel).R < 0xC0) {
        ++other;  // smoothed edges blend the ink with white, so nothing darker than it in red belongs
      }
    }
  }
  EXPECT_GT(ink, 40);
  // Pixels on the upper left edge of the upper copy have no inked neighbour there, so a third is
  // asked for and not the whole ink.
  EXPECT_GT(pairs, ink / 3);
  EXPECT_EQ(other, 0) << "only the border colour is drawn";
}

TEST(Panel, ANewGradientColourRepaintsTransparentChildrenOnce) {
  Window window;
  auto& panel = window.Add<TW7Panel>(window.form, 10, 10, 200, 100);
  panel.SetVisualStyle(TVisualStyle::vsGradient);
  auto& clear = window.Add<TPaintCounter>(panel, 10, 10, 30, 30);
  clear.SetTransparent(true);
  auto& solid = window.Add<TPaintCounter>(panel, 50, 10, 30, 30);
  window.Show();
  // Taken after Show, so the first painting isn't counted.
  const int clear_before = clear.paints, solid_before = solid.paints;
  panel.SetGradientColorStop(0x00C0C0);
  EXPECT_TRUE(WaitFor([&] { return clear.paints > clear_before; }));
  // The solid child's count is read after settling, so that an unwanted repaint still in the queue
  // would show up.
  Settle();
  EXPECT_EQ(solid.paints, solid_before);
  const int after = clear.paints;
  // Setting the colour it already has must not cause another repaint.
  panel.SetGradientColorStop(0x00C0C0);
  Settle();
  EXPECT_EQ(clear.paints, after);
}

TEST(Panel, WithoutFullRepaintASizeChangeRepaintsOnlyTheOldBorderStrips) {
  Window window;
  auto& panel = window.Add<TW7Panel>(window.form, 10, 10, 100, 50);
  panel.SetFlated(true);
  panel.SetFullRepaint(false);
  window.Show();
  // The right border line stood in column 99 and now belongs in column 139. Column 99 must turn
  // white, the colour that the flat look gave the panel.
  panel.SetBounds(10, 10, 140, 50);
  Settle();
  // The old right border line was painted over; the new one stands at the new edge.
  EXPECT_EQ(ScreenPixel(panel, 99, 25), 0xFFFFFF);
  EXPECT_EQ(ScreenPixel(panel, 139, 25), 0xC68A52);
}

TEST(Container, KeepsChildrenInsideItsFrameAndStretchesItsPicture) {
  Window window;
  auto& container = window.Add<TW7Container>(window.form, 10, 10, 120, 80);
  container.SetFrameWidth(2);
  auto& child = window.Add<TW7Panel>(container, 0, 0, 5, 5);
  child.SetAlign(TAlign::alClient);
  EXPECT_EQ(child.BoundsRect(), (TRect{2, 2, 118, 78}));
  // The top and right edges lose their frame, so the child reaches y = 0 and x = 120, while left
  // and bottom keep their 2 pixels.
  container.SetFrameSides(sdLeft | sdBottom);
  EXPECT_EQ(child.BoundsRect(), (TRect{2, 0, 120, 78}));

  // A 2 x 2 picture stretched over the whole control, frame included.
  auto bitmap = std::make_unique<TBitmap>(2, 2);
  bitmap->Canvas().Brush().SetColor(0x0000FF);
  bitmap->Canvas().FillRect({0, 0, 2, 2});
  // The picture takes over the bitmap; the local pointer is empty afterwards.
  container.Picture().SetGraphic(std::move(bitmap));
  int painted = 0;
  container.OnPaint = [&](TComponent&) { ++painted; };
  // The aligned child would cover most of the picture.
  static_cast<TControl&>(child).SetVisible(false);
  window.Show();
  EXPECT_GT(painted, 0);
  EXPECT_EQ(ScreenPixel(container, 0, 0), 0x0000FF);
  EXPECT_EQ(ScreenPixel(container, 119, 79), 0x0000FF);
}

TEST(MovePanel, DragsItsOwnerWindowAndRaisesNoMouseDown) {
  Window window;
  auto& bar = Make<TW7MovePanel>(window.form);
  bar.SetParent(&window.form);
  EXPECT_EQ(bar.Tag(), 99);
  EXPECT_EQ(bar.BoundsRect(), (TRect{0, 0, 320, 200}));
  bool pressed = false;
  bar.OnMouseDown = [&](TComponent&, TMouseButton, TShiftState, int, int) { pressed = true; };
  window.Show();
  const TPoint start = ScreenPoint(bar, 50, 50);
  MoveMouseTo(start);
  // The window manager's move loop runs inside the press, on this thread; another thread moves and lets go.
  const DWORD thread = GetCurrentThreadId();
  std::thread mover([&] {
    GUITHREADINFO info{sizeof(info)};
    // Waits up to 500 * 10 ms, about 5 seconds, for the move loop to start, since movement sent
    // earlier wouldn't drag the window. It goes on after that in any case, so the button is let go
    // even if no loop started.
    for (int i = 0; i < 500 && !(GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMOVESIZE)); ++i) Sleep(10);
    for (int step = 1; step <= 4; ++step) {
      SetCursorPos(start.X + step * 10, start.Y + step * 5);
      INPUT input{INPUT_MOUSE};
      input.mi.dwFlags = MOUSEEVENTF_MOVE;
      input.mi.dx = 10;
      input.mi.dy = 5;
      SendInput(1, &input, sizeof(input));
    }
    // Letting go ends the move loop. Without it, the press on the main thread wouldn't come back.
    INPUT up{INPUT_MOUSE};
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &up, sizeof(up));
  });
  MouseButton(true);
  // The thread uses locals of this test by reference and must be finished before they go.
  mover.join();
  Settle();
  RECT frame{};
  GetWindowRect(window.form.Handle(), &frame);
  EXPECT_GT(frame.left, 40);
  EXPECT_GT(frame.top, 40);
  EXPECT_FALSE(pressed);
}

TEST(Panels, CreatingPaintingAndFreeingLeaksNoGdiObject) {
  // One round covers the gradient, flat and classic looks, rounded corners, a disabled caption and
  // a container with a picture. Window is destroyed at its end, so what remains is a leak.
  const auto round = [] {
    Window window;
    auto& panel = window.Add<TW7Panel>(window.form, 0, 0, 100, 40);
    panel.SetVisualStyle(TVisualStyle::vsGradient);
    panel.SetRoundStyle(rtTop | rtBottom);
    panel.SetCaption("行情");
    auto& flat = window.Add<TW7Panel>(window.form, 0, 50, 100, 40);
    flat.SetFlated(true);
    static_cast<TControl&>(flat).SetEnabled(false);
    flat.SetCaption("资讯");
    window.Add<TW7Panel>(window.form, 0, 100, 100, 40).SetCaption("classic");
    auto& container = window.Add<TW7Container>(window.form, 120, 0, 100, 100);
    auto picture = std::make_unique<TBitmap>(4, 4);
    container.Picture().SetGraphic(std::move(picture));
    // The form owns the move panel, while the container is its parent.
    Make<TW7MovePanel>(window.form).SetParent(&container);
    window.Show();
  };
  EXPECT_LE(GdiObjectsLeftBy(round), 0);
}

}  // namespace
}  // namespace quorvel
