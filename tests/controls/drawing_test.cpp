/*
 * Checks the drawing helpers pixel by pixel on bitmaps in memory, and the frame controller by the
 * settings it pushes. The markup tests draw tagged text on a TPaper and look at the ink or at the
 * font left behind. The gradient tests recompute the expected colours in fixed point for some
 * shapes, and sweep the ten directions over many sizes with FaultOfGradient, which reads the
 * result through PixelsOf. The controller test registers a TFramed, whose setters log their
 * property names, so that both the values and the order of the pushes can be compared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "controls/drawing.h"
#include "controls/frame_controller.h"
#include "controls/gradient.h"
#include "controls/markup.h"
#include "support/desktop.h"
#include "toolkit/bitmap.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

// A canvas that records what the renderer draws, in which colour and style, and where.
struct TPaper {
  TBitmap bitmap{400, 200};
  TCanvas& canvas = bitmap.Canvas();
  TPaper() {
    canvas.Font().SetName("Arial");
    // Letters this large have strokes wider than a pixel, so InkNear finds the pure colour beside
    // the blended edges.
    canvas.Font().SetHeight(-40);
    canvas.Font().SetColor(clBlack);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
  }
  // The most inked pixel of a line starting at y, between x and x + width: the ink itself where a stroke covers it.
  TColor InkNear(int x, int y, int width) {
    // Darkness is the sum of the three channels, at most 765. Only a smaller sum counts, so an
    // area without ink returns clWhite.
    TColor darkest = clWhite;
    int lowest = 3 * 255;
    for (int row = y; row < y + 45; ++row) {
      for (int column = x; column < x + width; ++column) {
        const TRgb pixel = SplitColor(canvas.Pixel(column, row));
        if (pixel.R + pixel.G + pixel.B < lowest)
          lowest = pixel.R + pixel.G + pixel.B, darkest = canvas.Pixel(column, row);
      }
    }
    return darkest;
  }
};

TEST(Markup, TagsSetStyleAndColourFromWhereTheyStand) {
  struct Case {
    const char* text;
    TColor ink;
    TFontStyles style_after;
  };
  // Each row gives the text, the ink expected and the font style left behind. A closing colour tag
  // returns to the colour before the last one opened, and with none open it sets 0x009C5500. A
  // later style tag replaces the earlier one, so bold followed by italic ends as italic alone. A
  // colour number that is not hexadecimal or an unknown name is dropped and changes nothing.
  const Case cases[] = {
      {"<red>M</c>", MarkupColorRed, 0}, {"</C>M", 0x009C5500, 0}, {"<RED>a<BLUE>b</C>c", MarkupColorRed, 0},
      {"<$0000FF>M", 0x0000FF, 0},       {"<$zz>M", clBlack, 0},   {"<B><I>x", clBlack, fsItalic},
      {"<B>x</F>y", clBlack, 0},         {"<bogus>M", clBlack, 0},
  };
  for (const Case& c : cases) {
    TPaper paper;
    DrawMarkupText(paper.canvas, c.text, {0, 0, 400, 200}, 0);
    EXPECT_EQ(paper.canvas.Font().Style(), c.style_after) << c.text;
    // DrawMarkupText leaves the font as the last tag set it. This row puts several colours side by
    // side, so it checks that font instead of the ink.
    if (std::string(c.text) == "<RED>a<BLUE>b</C>c") {
      EXPECT_EQ(paper.canvas.Font().Color(), MarkupColorRed);
    } else if (std::string(c.text) != "<red>M</c>") {
      EXPECT_EQ(paper.InkNear(0, 0, 30), c.ink) << c.text;
    } else {
      EXPECT_EQ(paper.InkNear(0, 0, 18), MarkupColorRed);
      EXPECT_EQ(paper.canvas.Font().Color(), clBlack);
    }
  }
}

TEST(Markup, BreaksLinesAtTagsAndAtTheRightEdge) {
  TPaper paper;
  DrawMarkupText(paper.canvas, "a<BR>b", {10, 5, 400, 200}, 4);
  const int line = paper.canvas.TextHeight("|") + 4;
  EXPECT_NE(paper.InkNear(10, 5 + line, 20), clWhite);
  EXPECT_EQ(paper.InkNear(40, 5, 300), clWhite);

  // A Chinese text in a rectangle where three bytes would fit: each line takes one whole character.
  TPaper narrow, expected;
  narrow.canvas.Font().SetHeight(-12);
  expected.canvas.Font().SetHeight(-12);
  const int a = narrow.canvas.TextWidth("A");
  // In UTF-8 each of these characters takes three bytes, so the lines have to break after bytes 3,
  // 6 and 9. A cut anywhere else would draw broken characters and differ from the expected
  // picture.
  DrawMarkupText(narrow.canvas, "行情数据", {0, 0, 3 * a + 1, 200}, 0);
  const int height = expected.canvas.TextHeight("|");
  const char* characters[] = {"行", "情", "数", "据"};
  for (int i = 0; i < 4; ++i) expected.canvas.TextOut(0, i * height, characters[i]);
  for (int y = 0; y < 4 * height; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(narrow.canvas.Pixel(x, y), expected.canvas.Pixel(x, y)) << x << "," << y;
  }
}

TEST(Markup, EndsOnAnyInputAndRectangle) {
  const char* texts[] = {"", "<", "<<<", "a<b", "<B", "行", "\x81", std::string(300, 'W').c_str(), "x<BR><BR>"};
  // There is nothing to compare: returning at all is the check. With an empty, a one-pixel and a
  // reversed rectangle, a line must still take at least one character although none fits, or the
  // drawing would not advance.
  const TRect rects[] = {{0, 0, 0, 0}, {5, 5, 6, 6}, {10, 10, 0, 0}, {0, 0, 400, 1}};
  for (const char* text : texts) {
    for (const TRect& rect : rects) {
      TPaper paper;
      DrawMarkupText(paper.canvas, text, rect, 0);
    }
  }
  EXPECT_EQ(StripMarkup("a<br>b<B>c<x"),
            "a\r\nb"
            "c<x");
  EXPECT_EQ(StripMarkup(""), "");
  // A tag runs from the first opening bracket to the next closing one, so the inner bracket is
  // swallowed with it and just "ac" remains.
  EXPECT_EQ(StripMarkup("a<b<B>c"), "ac");
}

TEST(Markup, AnUnterminatedTagIsDrawnAsText) {
  TPaper with_tag, plain;
  DrawMarkupText(with_tag.canvas, "a<b", {0, 0, 400, 200}, 0);
  plain.canvas.TextOut(0, 0, "a<b");
  for (int x = 0; x < 40; ++x) EXPECT_EQ(with_tag.canvas.Pixel(x, 6), plain.canvas.Pixel(x, 6));
}

TEST(Drawing, EdgesFramesAndDots) {
  TBitmap bitmap(10, 10);
  TCanvas& canvas = bitmap.Canvas();
  // clNone skips the left and top lines, yet the returned rectangle shrinks by one on those sides
  // too. Right and bottom are exclusive, so their lines lie at 9.
  EXPECT_EQ(DrawEdgeLines(canvas, {0, 0, 10, 10}, clNone, kAllSides, clRed), (TRect{1, 1, 9, 9}));
  EXPECT_EQ(canvas.Pixel(0, 5), clWhite);
  EXPECT_EQ(canvas.Pixel(9, 5), clRed);
  EXPECT_EQ(canvas.Pixel(5, 9), clRed);

  TBitmap dots(10, 10);
  EXPECT_EQ(DrawDottedFrame(dots.Canvas(), {0, 0, 10, 10}), (TRect{1, 1, 9, 9}));
  EXPECT_EQ(dots.Canvas().Pixel(1, 0), clBlack);
  EXPECT_EQ(dots.Canvas().Pixel(2, 0), clWhite);
  EXPECT_EQ(dots.Canvas().Pixel(0, 3), clBlack);
  // Dots are counted along each side and fall on its odd positions, not on odd x + y: this pixel
  // is black with the sum 10, while (2, 0) is white with the sum 2.
  EXPECT_EQ(dots.Canvas().Pixel(9, 1), clBlack);
}

TEST(Drawing, ColoursAndGeometry) {
  const auto hsl = [](TColor c) {
    const THsl240 v = ColorToHsl240(c);
    return std::vector<int>{v.H, v.S, v.L};
  };
  EXPECT_EQ(hsl(clWhite), (std::vector<int>{0, 0, 240}));
  EXPECT_EQ(hsl(0x0000FF), (std::vector<int>{0, 240, 120}));
  // TColor holds red in the low byte, so 0xFF0000 is blue: 240 degrees on a circle of 240 units is
  // 240 * 240 / 360 = 160.
  EXPECT_EQ(hsl(0xFF0000), (std::vector<int>{160, 240, 120}));
  EXPECT_TRUE(ColorsLookAlike(0x0000FF, 0x0000F0));
  EXPECT_FALSE(ColorsLookAlike(0x0000FF, 0xFF0000));
  const TRgb split = SplitColor(0x123456);
  EXPECT_EQ(split.R, 0x56);
  EXPECT_EQ(split.B, 0x12);
  EXPECT_EQ(CenteredBounds({0, 0, 11, 11}, 4, 4), (TRect{3, 3, 7, 7}));

  TForm form(nullptr);
  form.SetColor(0x445566);
  auto& inner = Make<TWinControl>(form);
  inner.SetParent(&form);
  auto& child = Make<TWinControl>(form);
  child.SetParent(&inner);
  // The form is the direct parent of inner and gives its colour; the parent of child is a plain
  // TWinControl, so the fallback 7 comes back.
  EXPECT_EQ(GetParentColor(inner, 7), 0x445566);
  EXPECT_EQ(GetParentColor(child, 7), 7);
}

TEST(Gradient, EndModeStepsEveryRowFromTheStopColour) {
  TBitmap bitmap(30, 20);
  FillGradient(bitmap.Canvas(), {0, 0, 30, 20}, TGradientDirection::gdHorizontalEnd, clWhite, 0xC0C0C0);
  // A step in 16.16 fixed point: 63 * 65536 / 20 = 206438. The bottom row is StopColor itself; the
  // top row is 19 steps away, 192 + 59 = 251 or 0xFB, so StartColor is not reached.
  const int step = (255 - 192) * 65536 / 20;
  for (int row = 0; row < 20; ++row) {
    const int channel = (192 * 65536 + (19 - row) * step) >> 16;
    const TColor expected = channel * 0x010101;
    for (int column : {0, 7, 8, 29}) EXPECT_EQ(bitmap.Canvas().Pixel(column, row), expected) << row << "," << column;
  }
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), 0xFBFBFB);
}

TEST(Gradient, VerticalAndCentreModesPlaceTheirColours) {
  // Vertical end: StopColor in the right column, one step short of StartColor in the left one, rows alike.
  TBitmap vertical(20, 30);
  FillGradient(vertical.Canvas(), {0, 0, 20, 30}, TGradientDirection::gdVerticalEnd, clWhite, 0xC0C0C0);
  const int step = (255 - 192) * 65536 / 20;
  EXPECT_EQ(vertical.Canvas().Pixel(19, 0), 0xC0C0C0);
  EXPECT_EQ(vertical.Canvas().Pixel(0, 29), ((192 * 65536 + 19 * step) >> 16) * 0x010101);
  for (int row : {7, 8, 29}) EXPECT_EQ(vertical.Canvas().Pixel(5, row), vertical.Canvas().Pixel(5, 0));

  // Centre: StopColor in the centre row, StartColor exactly in the bottom row, one step short of it at the top.
  TBitmap centre(10, 21);
  FillGradient(centre.Canvas(), {0, 0, 10, 21}, TGradientDirection::gdHorizontalCenter, 0x0000FF, 0xFF0000);
  EXPECT_EQ(centre.Canvas().Pixel(3, 10), 0xFF0000);
  EXPECT_EQ(centre.Canvas().Pixel(3, 20), 0x0000FF);
  // Eleven steps lead from the centre to full red, and the top row is ten of them away: 10 *
  // 1519243 >> 16 = 231.
  const int red_step = 255 * 65536 / 11;
  EXPECT_EQ(centre.Canvas().Pixel(9, 0) & 0xFF, (10 * red_step) >> 16);
}

// The bitmap's pixels, top row first, as $00BBGGRR.
std::vector<TColor> PixelsOf(const TBitmap& bitmap) {
  // GDI may still hold drawing calls in its batch, so they have to be flushed before the memory is
  // read directly.
  GdiFlush();
  DIBSECTION section{};
  GetObjectW(bitmap.Handle(), sizeof(section), &section);
  // Relies on a DIB section with 32 bits a pixel and rows stored from the top; for a
  // device-dependent bitmap bmBits would be null.
  const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
  std::vector<TColor> pixels(static_cast<size_t>(bitmap.Width()) * bitmap.Height());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Memory has red in the third byte and TColor has it in the lowest, so the outer two change
    // places: 0xFF8040 becomes 0x4080FF.
    pixels[i] = static_cast<TColor>(((bits[i] & 0xFF) << 16) | (bits[i] & 0xFF00) | ((bits[i] >> 16) & 0xFF));
  }
  return pixels;
}

// Fills a rectangle of the size inside a green margin; the first pixel that is wrong, or nothing. Every pixel
// inside must be painted between red and blue (exactly red when both colours are red), every pixel outside stay.
std::optional<std::string> FaultOfGradient(TGradientDirection direction, TSize size, TColor stop) {
  constexpr TColor kMargin = 0x00FF00, kStart = 0x0000FF;
  // A size of 0 still gets a bitmap 3 pixels across, whose middle then counts as margin and must
  // stay green.
  TBitmap bitmap(std::max(size.Width, 1) + 2, std::max(size.Height, 1) + 2);
  bitmap.Canvas().Brush().SetColor(kMargin);
  bitmap.Canvas().FillRect({0, 0, bitmap.Width(), bitmap.Height()});
  FillGradient(bitmap.Canvas(), Bounds(1, 1, size.Width, size.Height), direction, kStart, stop);
  const std::vector<TColor> pixels = PixelsOf(bitmap);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TColor pixel = pixels[static_cast<size_t>(y) * bitmap.Width() + x];
      const bool inside = x >= 1 && y >= 1 && x <= size.Width && y <= size.Height;
      // The green lies under the inside too, and no mix of red and blue contains green, so a pixel
      // left unpainted is found by its green channel.
      const bool right = !inside ? pixel == kMargin : stop == kStart ? pixel == kStart : (pixel & 0x00FF00) == 0;
      if (!right) {
        return FormatText("direction %s, %sx%s, colour %s at %s,%s",
                          {std::to_string(static_cast<int>(direction)), std::to_string(size.Width),
                           std::to_string(size.Height), std::to_string(stop), std::to_string(x), std::to_string(y)});
      }
    }
  }
  return std::nullopt;
}

TEST(Gradient, EveryShapeEndsAndCoversAnyRectangle) {
  // Up to the screen's width, and long thin ones, where one axis runs out long before the other.
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  std::vector<TSize> sizes = {
      {0, 0},   {0, 5},     {1, 1},     {1, 7},      {2, 2},      {4, 4},       {3, 50},     {97, 13},
      {64, 64}, {1161, 24}, {24, 1161}, {screen, 1}, {screen, 2}, {screen, 24}, {1, screen}, {screen, screen / 2}};
  for (int length = 1; length <= 128; ++length) {
    for (const int thickness : {1, 2, 3, 4, 5, 24}) {
      sizes.push_back({length, thickness});
      sizes.push_back({thickness, length});
    }
  }
  for (int d = 0; d <= 9; ++d) {
    for (const TSize& size : sizes) {
      // Two colours, and one.
      for (const TColor stop : {0xFF0000, 0x0000FF}) {
        const std::optional<std::string> fault = FaultOfGradient(static_cast<TGradientDirection>(d), size, stop);
        ASSERT_FALSE(fault) << *fault;
      }
    }
  }
  TBitmap solid(20, 10);
  FillGradient(solid.Canvas(), {0, 0, 20, 10}, TGradientDirection::gdDiagonalUp, 0x123456, 0x123456);
  EXPECT_EQ(solid.Canvas().Pixel(19, 9), 0x123456);
  EXPECT_EQ(solid.Canvas().Pixel(0, 0), 0x123456);
}

TEST(Gradient, BoxAndDiagonalShapesPutTheColoursWhereTheyBelong) {
  TBitmap box(40, 40);
  FillGradient(box.Canvas(), {0, 0, 40, 40}, TGradientDirection::gdSquareBox, clWhite, clBlack);
  // White to black passes through greys, so the low byte alone gives the brightness. StopColor
  // belongs in the middle; the corners may fall a few steps short of StartColor.
  EXPECT_EQ(box.Canvas().Pixel(20, 20) & 0xFF, 0);
  EXPECT_GT(box.Canvas().Pixel(0, 0) & 0xFF, 0xF0);
  EXPECT_GT(box.Canvas().Pixel(39, 39) & 0xFF, 0xF0);
  TBitmap diagonal(40, 40);
  FillGradient(diagonal.Canvas(), {0, 0, 40, 40}, TGradientDirection::gdDiagonalUp, clWhite, clBlack);
  EXPECT_GT(diagonal.Canvas().Pixel(0, 39) & 0xFF, 0xF0);
  EXPECT_LT(diagonal.Canvas().Pixel(39, 0) & 0xFF, 0x10);
}

// A control with the settings a framed edit publishes, and one with fewer.
class TFramed : public TControl {
  QUORVEL_CLASS(TFramed, TControl)

 public:
  using TControl::TControl;
  std::vector<std::string> received;
  TColor frame = 0;
  TSides sides = 0;
  TColor FrameColor() const { return frame; }
  void SetFrameColor(TColor c) { frame = c, received.push_back("FrameColor"); }
  TSides FrameSides() const { return sides; }
  void SetFrameSides(TSides s) { sides = s, received.push_back("FrameSides"); }
  TColor Colour() const { return Color(); }
  void SetColour(TColor c) { received.push_back("Color"), SetColor(c); }
  bool ParentColour() const { return false; }
  void SetParentColour(bool) { received.push_back("ParentColor"); }
  static std::span<const TPropertyInfo> Properties() {
    using K = TPropertyInfo::Kind;
    // Static, because the returned span only points at the array. The controller finds a setting
    // by these names, hence "Color" for SetColour.
    static const TPropertyInfo properties[] = {
        MakeProperty<TFramed, TColor>("FrameColor", K::kInteger, &TFramed::FrameColor, &TFramed::SetFrameColor),
        MakeProperty<TFramed, TSides>("FrameSides", K::kSet, &TFramed::FrameSides, &TFramed::SetFrameSides),
        MakeProperty<TFramed, TColor>("Color", K::kInteger, &TFramed::Colour, &TFramed::SetColour),
        MakeProperty<TFramed, bool>("ParentColor", K::kBoolean, &TFramed::ParentColour, &TFramed::SetParentColour),
    };
    return properties;
  }
};

TEST(FrameController, PushesSettingsByNameToWhatRegistered) {
  TW7FrameController controller(nullptr);
  TFramed control(nullptr);
  TControl bare(nullptr);
  controller.RegisterControl(&bare);
  controller.RegisterControl(&control);
  EXPECT_EQ(control.received, (std::vector<std::string>{"ParentColor", "Color", "FrameColor", "FrameSides"}));
  control.received.clear();
  controller.RegisterControl(&control);
  EXPECT_TRUE(control.received.empty());

  controller.SetColor(0x111111);
  EXPECT_EQ(controller.FocusColor(), 0x111111);
  EXPECT_EQ(control.received, std::vector<std::string>{"Color"});

  control.received.clear();
  controller.SetParentColor(true);
  controller.SetParentColor(false);
  // Switching on pushes ParentColor alone; switching off pushes Color after it as well, so the
  // control gets the controller's own colour again.
  EXPECT_EQ(control.received, (std::vector<std::string>{"ParentColor", "ParentColor", "Color"}));

  control.received.clear();
  controller.SetChangeSides(false);
  controller.SetFrameSides(sdLeft);
  // With ChangeSides off even a full update leaves the sides alone: the control keeps kAllSides
  // from its registration until the switch sends sdLeft.
  controller.UpdateControls();
  EXPECT_EQ(control.sides, kAllSides);
  controller.SetChangeSides(true);
  EXPECT_EQ(control.sides, sdLeft);

  controller.SetFrameHotTrack(true);
  // Hot tracking replaces the sdLeft set above.
  EXPECT_EQ(controller.FrameSides(), kAllSides);

  control.received.clear();
  controller.BeginUpdate();
  controller.SetFrameColor(0x222222);
  controller.SetColor(0x333333);
  EXPECT_TRUE(control.received.empty());
  controller.EndUpdate();
  // EndUpdate pushes the whole set of four once, not just the two that changed.
  EXPECT_EQ(control.received.size(), 4u);
  EXPECT_EQ(control.frame, 0x222222);
  controller.UnregisterControl(&control);
}

}  // namespace
}  // namespace quorvel
