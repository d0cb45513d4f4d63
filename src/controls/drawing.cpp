#include "controls/drawing.h"

#include <cmath>
#include <cstdlib>

#include "toolkit/bitmap.h"
#include "toolkit/themes.h"
#include "toolkit/win_control.h"

namespace quorvel {

TRect DrawEdgeLines(TCanvas& canvas, const TRect& rect, TColor ul, TSides sides, TColor lr) {
  const auto [left, top, right, bottom] = rect;
  if (ul != clNone) {
    canvas.Pen().SetColor(ul);
    if (sides & sdLeft) canvas.MoveTo(left, top), canvas.LineTo(left, bottom);
    if (sides & sdTop) canvas.MoveTo(left, top), canvas.LineTo(right, top);
  }
  if (lr != clNone) {
    canvas.Pen().SetColor(lr);
    if (sides & sdRight) canvas.MoveTo(right - 1, top), canvas.LineTo(right - 1, bottom);
    if (sides & sdBottom) canvas.MoveTo(left, bottom - 1), canvas.LineTo(right, bottom - 1);
  }
  return {left + ((sides & sdLeft) ? 1 : 0), top + ((sides & sdTop) ? 1 : 0), right - ((sides & sdRight) ? 1 : 0),
          bottom - ((sides & sdBottom) ? 1 : 0)};
}

TRect DrawEdgeBevel(TCanvas& canvas, const TRect& rect, TColor ul, TSides sides, int count, TColor lr) {
  canvas.Pen().SetWidth(1);
  TRect inner = rect;
  for (int i = 0; i < count; ++i) inner = DrawEdgeLines(canvas, inner, ul, sides, lr);
  return inner;
}

TRect DrawSideLines(TCanvas& canvas, const TRect& rect, TColor color, TSides sides) {
  return DrawEdgeLines(canvas, rect, color, sides, color);
}

TRect DrawRectLines(TCanvas& canvas, const TRect& rect, TColor color) {
  return DrawSideLines(canvas, rect, color, kAllSides);
}

void DrawControlFrame(TCanvas& canvas, int width, int height, TColor band, TColor frame, TSides sides) {
  const TRect rect{0, 0, width, height};
  DrawEdgeBevel(canvas, rect, band, kAllSides, 2, band);
  DrawEdgeLines(canvas, rect, frame, sides, frame);
}

TRect DrawDottedFrame(TCanvas& canvas, const TRect& rect) {
  for (int y = rect.Top + 1; y < rect.Bottom; y += 2) {
    canvas.SetPixel(rect.Left, y, clBlack);
    canvas.SetPixel(rect.Right - 1, y, clBlack);
  }
  for (int x = rect.Left + 1; x < rect.Right; x += 2) {
    canvas.SetPixel(x, rect.Top, clBlack);
    canvas.SetPixel(x, rect.Bottom - 1, clBlack);
  }
  return rect.Inflated(-1, -1);
}

namespace {

// The colour of the glyph that the system's themed drop-down button shows.
TColor ThemedGlyphColor() {
  TBitmap probe(17, 21);
  constexpr int kDropDownButton = 1, kNormal = 1;
  if (!DrawThemedPart(probe.Canvas().Handle(), L"COMBOBOX", kDropDownButton, kNormal, {0, 0, 16, 20})) {
    return cl3DDkShadow;
  }
  const TColor color = probe.Canvas().Pixel(8, 10);
  return ColorsLookAlike(color, clWindow) ? cl3DDkShadow : color;
}

TColor ArrowColor(bool themed, bool enabled) {
  if (!enabled) return clBtnShadow;
  return themed ? ThemedGlyphColor() : clBlack;
}

TPoint ArrowCentre(const TRect& rect) {
  const int height = rect.Height();
  return {rect.Left + rect.Width() / 2, rect.Top + height / 2 - (height % 2 == 0 ? 1 : 0)};
}

void FillArrow(TCanvas& canvas, TColor color, std::span<const TPoint> points) {
  const TColor old_brush = canvas.Brush().Color();
  canvas.Brush().SetColor(color);
  canvas.Pen().SetStyle(TPenStyle::psClear);
  canvas.Polygon(points);
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  canvas.Brush().SetColor(old_brush);
}

}  // namespace

void DrawArrowGlyph(TCanvas& canvas, const TRect& rect, bool themed, TArrowDirection direction, bool down,
                    bool enabled) {
  const TColor color = ArrowColor(themed, enabled);
  auto [cx, cy] = ArrowCentre(rect);
  // Where the glyph's tip sits, for each direction: themed, then flat.
  struct Shift {
    int ThemedX, ThemedY, FlatX, FlatY;
  };
  static constexpr Shift kShifts[] = {{0, 4, 0, 2}, {0, 2, 0, 2}, {-1, 0, -2, 0}, {-3, 0, -2, 0}};
  const Shift& shift = kShifts[static_cast<int>(direction)];
  cx += themed ? shift.ThemedX : shift.FlatX;
  cy += themed ? shift.ThemedY : shift.FlatY;
  if (down && enabled) ++cx, ++cy;
  switch (direction) {
    case TArrowDirection::kUp:
      if (themed) {
        const TPoint p[] = {{cx, cy - 5}, {cx + 4, cy}, {cx + 1, cy}, {cx, cy - 2}, {cx - 1, cy}, {cx - 4, cy}};
        return FillArrow(canvas, color, p);
      } else {
        const TPoint p[] = {{cx, cy - 5}, {cx + 4, cy}, {cx - 4, cy}};
        return FillArrow(canvas, color, p);
      }
    case TArrowDirection::kDown:
      if (themed) {
        const TPoint p[] = {{cx, cy}, {cx - 3, cy - 4}, {cx, cy - 4}, {cx, cy - 3}, {cx + 1, cy - 4}, {cx + 4, cy - 4}};
        return FillArrow(canvas, color, p);
      } else {
        const TPoint p[] = {{cx, cy + 1}, {cx - 3, cy - 3}, {cx + 4, cy - 3}};
        return FillArrow(canvas, color, p);
      }
    case TArrowDirection::kLeft:
      if (themed) {
        const TPoint p[] = {{cx, cy},     {cx + 4, cy - 4}, {cx + 4, cy - 1},
                            {cx + 3, cy}, {cx + 4, cy + 1}, {cx + 4, cy + 4}};
        return FillArrow(canvas, color, p);
      } else {
        const TPoint p[] = {{cx, cy}, {cx + 4, cy - 4}, {cx + 4, cy + 4}};
        return FillArrow(canvas, color, p);
      }
    case TArrowDirection::kRight:
      if (themed) {
        const TPoint p[] = {{cx + 4, cy}, {cx, cy + 4}, {cx, cy + 1}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy - 4}};
        return FillArrow(canvas, color, p);
      } else {
        const TPoint p[] = {{cx + 4, cy}, {cx, cy + 4}, {cx, cy - 4}};
        return FillArrow(canvas, color, p);
      }
  }
}

void DrawDropDownArrow(TCanvas& canvas, const TRect& rect, bool themed, bool enabled, bool down) {
  const TColor color = ArrowColor(themed, enabled);
  auto [cx, cy] = ArrowCentre(rect);
  cy += themed ? 4 : 2;
  if (down) ++cx, ++cy;
  if (themed) {
    const TPoint p[] = {{cx, cy}, {cx - 4, cy - 5}, {cx - 3, cy - 7}, {cx, cy - 3}, {cx + 3, cy - 7}, {cx + 5, cy - 5}};
    FillArrow(canvas, color, p);
  } else {
    const TPoint p[] = {{cx, cy}, {cx - 3, cy - 4}, {cx + 4, cy - 4}};
    FillArrow(canvas, color, p);
  }
}

THsl240 ColorToHsl240(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  const double r = GetRValue(rgb) / 255.0, g = GetGValue(rgb) / 255.0, b = GetBValue(rgb) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  const double l = (high + low) / 2;
  double h = 0, s = 0;
  if (high != low) {
    const double d = high - low;
    s = l < 0.5 ? d / (high + low) : d / (2 - high - low);
    if (r == high) {
      h = (g - b) / d;
    } else if (g == high) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h /= 6;
    if (h < 0) h += 1;
  }
  // Halves round to even, as the default rounding does.
  const auto scale = [](double value) { return static_cast<uint8_t>(std::nearbyint(value * 240)); };
  return {scale(h), scale(s), scale(l)};
}

bool ColorsLookAlike(TColor a, TColor b) {
  const THsl240 first = ColorToHsl240(a), second = ColorToHsl240(b);
  return std::abs(first.H - second.H) < 20 && std::abs(first.L - second.L) < 60;
}

TRgb SplitColor(TColor color) {
  const COLORREF rgb = color < 0 ? GetSysColor(color & 0xFF) : static_cast<COLORREF>(color);
  return {static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF)};
}

TColor GetParentColor(const TControl& control, TColor fallback) {
  const TWinControl* parent = control.Parent();
  if (!parent || !HasProperty(*parent, "Color", TPropertyInfo::Kind::kInteger)) return fallback;
  return static_cast<TColor>(GetOrdProp(*parent, "Color"));
}

TRect CenteredBounds(const TRect& rect, int width, int height) {
  return Bounds((rect.Left + rect.Right - width) / 2, (rect.Top + rect.Bottom - height) / 2, width, height);
}

int FontLineHeight(TFont& font) {
  const WindowDC screen(nullptr);
  const SelectGuard selected(screen.Get(), font.Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.Get(), &metrics);
  return metrics.tmHeight + 2;
}

void InvalidateTransparentChildren(TWinControl& container) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* child = container.Controls(i);
    if (HasProperty(*child, "Transparent", TPropertyInfo::Kind::kBoolean) && GetOrdProp(*child, "Transparent")) {
      child->Invalidate();
    }
  }
}

}  // namespace quorvel
