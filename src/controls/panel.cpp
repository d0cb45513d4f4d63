#include "controls/panel.h"

#include <algorithm>

#include "toolkit/bitmap.h"

namespace quorvel {
namespace panel_geometry {

TRect InnerRect(TRect rect, int border_width, bool include_border_width, TSides sides) {
  if (include_border_width) rect = rect.Inflated(-border_width, -border_width);
  if (sides & sdLeft) ++rect.Left;
  if (sides & sdTop) ++rect.Top;
  if (sides & sdRight) --rect.Right;
  if (sides & sdBottom) --rect.Bottom;
  return rect;
}

TRect ChildArea(const TRect& standard, TSides sides, TRoundStyles round) {
  TRect rect = InnerRect(standard.Inflated(1, 1), 0, false, sides);
  if (round & (rtTop | rtBottom)) rect = rect.Inflated(-1, -1);
  return rect;
}

std::vector<TCornerPixels> RoundedCorners(const TRect& r, TSides sides, TRoundStyles round) {
  struct Corner {
    TRoundStyle Round;
    TSides Sides;
    TCornerPixels Pixels;
  };
  const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
  const Corner corners[] = {
      {rtTop, sdLeft | sdTop, {{l + 1, t + 1}, {{{l, t}, {l, t + 1}, {l + 1, t}}}}},
      {rtTop, sdRight | sdTop, {{rt - 2, t + 1}, {{{rt - 1, t}, {rt - 1, t + 1}, {rt - 2, t}}}}},
      {rtBottom, sdLeft | sdBottom, {{l + 1, b - 2}, {{{l, b - 1}, {l, b - 2}, {l + 1, b - 1}}}}},
      {rtBottom, sdRight | sdBottom, {{rt - 2, b - 2}, {{{rt - 1, b - 1}, {rt - 1, b - 2}, {rt - 2, b - 1}}}}},
  };
  std::vector<TCornerPixels> result;
  for (const Corner& corner : corners) {
    if ((round & corner.Round) && (sides & corner.Sides) == corner.Sides) result.push_back(corner.Pixels);
  }
  return result;
}

}  // namespace panel_geometry

TW7CustomPanel::TW7CustomPanel(TComponent* owner) : TCustomPanel(owner) {
  SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
  SetParentFont(true);
  SetParentColor(true);
  SetBounds(0, 0, 185, 41);
}

void TW7CustomPanel::SetBorderColor(TColor color) {
  if (color == border_color_) return;
  border_color_ = color;
  Invalidate();
}

void TW7CustomPanel::SetBorderSides(TSides sides) {
  if (sides == border_sides_) return;
  border_sides_ = sides;
  Realign();
  Invalidate();
}

void TW7CustomPanel::SetFlated(bool flated) {
  flated_ = flated;
  if (flated) SetColor(clWhite);
  Invalidate();
}

void TW7CustomPanel::SetRoundStyle(TRoundStyles style) {
  if (style == round_style_) return;
  round_style_ = style;
  Realign();
  Invalidate();
}

void TW7CustomPanel::SetVisualStyle(TVisualStyle style) {
  if (style == visual_style_) return;
  visual_style_ = style;
  Invalidate();
}

void TW7CustomPanel::SetGradientColorStart(TColor color) {
  if (color == gradient_start_) return;
  gradient_start_ = color;
  GradientChanged();
}

void TW7CustomPanel::SetGradientColorStop(TColor color) {
  if (color == gradient_stop_) return;
  gradient_stop_ = color;
  GradientChanged();
}

void TW7CustomPanel::SetGradientDirection(TGradientDirection direction) {
  if (direction == gradient_direction_) return;
  gradient_direction_ = direction;
  GradientChanged();
}

void TW7CustomPanel::SetCaptionIndent(int pixels) {
  if (pixels == caption_indent_) return;
  caption_indent_ = pixels;
  Invalidate();
}

void TW7CustomPanel::GradientChanged() {
  Invalidate();
  // Children that show the panel through themselves must paint the new background too.
  InvalidateTransparentChildren(*this);
}

void TW7CustomPanel::AdjustInnerRect(TRect& rect, bool include_border_width) {
  rect = panel_geometry::InnerRect(rect, BorderWidth(), include_border_width, border_sides_);
}

void TW7CustomPanel::AdjustClientRect(TRect& rect) {
  TCustomPanel::AdjustClientRect(rect);
  rect = panel_geometry::ChildArea(rect, border_sides_, round_style_);
}

void TW7CustomPanel::Paint() {
  if (!PaintsItself()) {
    TCustomPanel::Paint();
    return;
  }
  const TRect client = ClientRect();
  const TRect r = client.Inflated(-BorderWidth(), -BorderWidth());
  TCanvas& canvas = Canvas();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(client);
  if (r.Right <= 0 || r.Bottom <= 0 || r.Width() <= 0 || r.Height() <= 0) return;

  // Drawn in the control's coordinates, so the image reaches from the origin to the inner rectangle's far corner.
  TBitmap image(r.Right, r.Bottom);
  TCanvas& out = image.Canvas();
  if (visual_style_ == TVisualStyle::vsGradient) {
    FillGradient(out, r, gradient_direction_, gradient_start_, gradient_stop_);
  } else {
    out.Brush().SetColor(Color());
    out.FillRect(r);
  }
  if (BevelInner() != TBevelCut::bvNone || BevelOuter() != TBevelCut::bvNone) {
    DrawSideLines(out, r, border_color_, border_sides_);
    const TColor outside = GetParentColor(*this, Color());
    for (const auto& corner : panel_geometry::RoundedCorners(r, border_sides_, round_style_)) {
      out.SetPixel(corner.Border.X, corner.Border.Y, border_color_);
      for (const TPoint& pixel : corner.Outside) out.SetPixel(pixel.X, pixel.Y, outside);
    }
  }
  std::string caption = Caption();
  if (!caption.empty()) {
    out.Font().Assign(Font());
    out.Brush().SetStyle(TBrushStyle::bsClear);
    const UINT format = PanelTextFormat(Alignment());
    TRect text = client;
    if (caption_indent_ > 0 && Alignment() == TAlignment::taLeftJustify) {
      const size_t blanks = std::min(caption.find_first_not_of(' '), caption.size());
      text.Left += std::max(caption_indent_, out.TextWidth(caption.substr(0, blanks)));
      caption.erase(0, blanks);
    }
    if (Enabled()) {
      out.DrawText(caption, text, format);
    } else {
      out.Font().SetColor(border_color_);
      TRect shifted = text.Offset(1, 1);
      out.DrawText(caption, shifted, format);
      out.DrawText(caption, text, format);
    }
  }
  canvas.CopyRect(r, out, r);
}

void TW7CustomPanel::PositionChanged(int width, int height) {
  const int old_width = known_width_ < 0 ? Width() : known_width_;
  const int old_height = known_height_ < 0 ? Height() : known_height_;
  known_width_ = width;
  known_height_ = height;
  if (FullRepaint() || !Caption().empty()) {
    Invalidate();
    return;
  }
  // Only the old right and bottom border lines move; everything else stays where it was.
  TRect inner{0, 0, old_width, old_height};
  AdjustInnerRect(inner, true);
  if (width != old_width) {
    const TRect strip{inner.Right - 1, 0, old_width, old_height};
    InvalidateRect(&strip, true);
  }
  if (height != old_height) {
    const TRect strip{0, inner.Bottom - 1, old_width, old_height};
    InvalidateRect(&strip, true);
  }
}

void TW7CustomPanel::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND:
      message.Result = 1;
      return;
    case WM_WINDOWPOSCHANGED: {
      const auto& position = *reinterpret_cast<const WINDOWPOS*>(message.LParam);
      if (!(position.flags & SWP_NOSIZE)) {
        PositionChanged(position.cx, position.cy);
      } else if (FullRepaint() || !Caption().empty()) {
        Invalidate();
      }
      break;
    }
    case WM_CREATE:
      known_width_ = Width();
      known_height_ = Height();
      break;
  }
  TCustomPanel::WndProc(message);
}

}  // namespace quorvel
