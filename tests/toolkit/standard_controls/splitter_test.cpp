#include "toolkit/splitter.h"

#include <gtest/gtest.h>

#include "support/test_form.h"
#include "toolkit/panel.h"

namespace quorvel {
namespace {

constexpr int kFormWidth = 400;
constexpr int kFormHeight = 300;

TAlign Opposite(TAlign align) {
  switch (align) {
    case TAlign::alTop:
      return TAlign::alBottom;
    case TAlign::alBottom:
      return TAlign::alTop;
    case TAlign::alLeft:
      return TAlign::alRight;
    default:
      return TAlign::alLeft;
  }
}

// A neighbour of 100 pixels, the bar of 5 against it, a panel of 40 on the far side and one that fills the rest.
struct SplitWindow : TTestForm {
  TPanel& neighbour = Add<TPanel>(form, 0, 0, 100, 100);
  TSplitter& bar = Add<TSplitter>(form, 0, 0, 5, 5);
  TPanel& beyond = Add<TPanel>(form, 0, 0, 40, 40);
  TPanel& rest = Add<TPanel>(form, 0, 0, 10, 10);
  int moves = 0;

  explicit SplitWindow(TAlign align) : TTestForm(clWhite, kFormWidth, kFormHeight) {
    neighbour.SetAlign(align);
    bar.SetAlign(align);
    // Its thickness, set once it lies across the axis.
    bar.SetBounds(0, 0, 5, 5);
    beyond.SetAlign(Opposite(align));
    rest.SetAlign(TAlign::alClient);
    bar.OnMoved = [this](TComponent&) { ++moves; };
    Show();
  }
  bool Vertical() const { return bar.Align() == TAlign::alTop || bar.Align() == TAlign::alBottom; }
  int Size(const TControl& control) const { return Vertical() ? control.Height() : control.Width(); }
  // Presses the bar in its middle, moves the mouse by `delta` along the bar's axis, and lets go.
  void Drag(int delta) {
    const TPoint from = ScreenPoint(bar, bar.Width() / 2, bar.Height() / 2);
    MoveMouseTo(from);
    MouseButton(true);
    Settle();
    MoveMouseTo({from.X + (Vertical() ? 0 : delta / 2), from.Y + (Vertical() ? delta / 2 : 0)});
    Settle();
    MoveMouseTo({from.X + (Vertical() ? 0 : delta), from.Y + (Vertical() ? delta : 0)});
    Settle();
    MouseButton(false);
    Settle();
  }
};

TEST(Splitter, DraggingResizesTheNeighbourOnItsSideWithinTheMinimumSizes) {
  struct Case {
    TAlign align;
    int delta;
    int size;
  };
  // Most is the form less the bar, the far panel and the 30 pixels that stay for the rest.
  const int most_tall = kFormHeight - 5 - 40 - 30, most_wide = kFormWidth - 5 - 40 - 30;
  const Case cases[] = {
      {TAlign::alTop, 40, 140},          {TAlign::alTop, 1000, most_tall}, {TAlign::alTop, -1000, 30},
      {TAlign::alBottom, -40, 140},      {TAlign::alBottom, 1000, 30},     {TAlign::alLeft, -25, 75},
      {TAlign::alLeft, 1000, most_wide}, {TAlign::alRight, -40, 140},      {TAlign::alRight, -1000, most_wide},
  };
  for (const Case& c : cases) {
    SplitWindow window(c.align);
    const std::string what = "align " + std::to_string(static_cast<int>(c.align)) + " by " + std::to_string(c.delta);
    EXPECT_EQ(window.bar.Neighbour(), &window.neighbour) << what;
    EXPECT_EQ(window.bar.Cursor(), window.Vertical() ? crSizeNS : crSizeWE) << what;
    window.Drag(c.delta);
    EXPECT_EQ(window.Size(window.neighbour), c.size) << what;
    EXPECT_EQ(window.moves, 1) << what;
    // The bar stays against its neighbour, and the rest fills what is left.
    EXPECT_EQ(window.bar.Neighbour(), &window.neighbour) << what;
    EXPECT_EQ(window.Size(window.rest), (window.Vertical() ? kFormHeight : kFormWidth) - c.size - 45) << what;
  }
}

TEST(Splitter, ABarWithNoNeighbourAgainstItMovesNothing) {
  SplitWindow window(TAlign::alTop);
  window.neighbour.SetVisible(false);
  ASSERT_EQ(window.bar.Top(), 0);
  EXPECT_EQ(window.bar.Neighbour(), nullptr);
  window.Drag(50);
  EXPECT_EQ(window.moves, 0);
  EXPECT_EQ(window.bar.Top(), 0);
  EXPECT_EQ(window.neighbour.Height(), 100);
}

}  // namespace
}  // namespace quorvel
