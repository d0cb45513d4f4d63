/*
 * Paints a container and keeps the room for its children in step with what it paints. The outer
 * bevel, the border band and the inner bevel take their widths from the edge inwards; Paint draws
 * these layers and AdjustClientRect deducts the same ones, so a change to one needs a matching
 * change to the other. Setters that alter this geometry realign the children and then repaint,
 * while the caption's alignment only repaints. The border style belongs to the window itself and
 * takes effect through CreateParams.
 */
#include "toolkit/panel.h"

namespace quorvel {
namespace {

// One bevel `width` pixels thick on the rectangle's edge; the rectangle becomes what lies inside it.
void DrawBevel(TCanvas& canvas, TRect& rect, TBevelCut cut, int width) {
  // No bevel leaves the rectangle as it is, whereas bvSpace draws both edges in the face colour
  // and still uses up its width.
  if (cut == TBevelCut::bvNone) return;
  const TColor upper = cut == TBevelCut::bvRaised    ? clBtnHighlight
                       : cut == TBevelCut::bvLowered ? clBtnShadow
                                                     : clBtnFace;
  const TColor lower = cut == TBevelCut::bvRaised    ? clBtnShadow
                       : cut == TBevelCut::bvLowered ? clBtnHighlight
                                                     : clBtnFace;
  // Each pass draws a one-pixel frame and steps inside it: width 2 turns a 10 by 10 rectangle into
  // 6 by 6. A rectangle too small for the bevel ends the loop early.
  for (int i = 0; i < width && rect.Width() > 0 && rect.Height() > 0; ++i) {
    canvas.Pen().SetColor(upper);
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right, rect.Top);
    canvas.Pen().SetColor(lower);
    canvas.MoveTo(rect.Right - 1, rect.Top + 1);
    canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
    // A line leaves out its end point, so it runs to Left - 1 to cover the bottom left pixel,
    // which the upper colour painted first.
    canvas.LineTo(rect.Left - 1, rect.Bottom - 1);
    rect = rect.Inflated(-1, -1);
  }
}

}  // namespace

UINT PanelTextFormat(TAlignment alignment) {
  // DT_VCENTER works only together with DT_SINGLELINE.
  UINT format = DT_SINGLELINE | DT_VCENTER;
  switch (alignment) {
    case TAlignment::taLeftJustify:
      return format | DT_LEFT;
    case TAlignment::taRightJustify:
      return format | DT_RIGHT;
    case TAlignment::taCenter:
      return format | DT_CENTER;
  }
  return format;
}

std::span<const TPropertyInfo> TCustomPanel::Properties() {
  // Static, because the returned span only points at the table.
  static const TPropertyInfo properties[] = {
      MakeProperty<TControl, TColor>("Color", TPropertyInfo::Kind::kInteger, &TControl::Color, &TControl::SetColor),
      MakeProperty<TControl, bool>("ParentColor", TPropertyInfo::Kind::kBoolean, &TControl::ParentColor,
                                   &TControl::SetParentColor),
  };
  return properties;
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                  csReplicatable);
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (border_style_ == TBorderStyle::bsSingle) params.Style |= WS_BORDER;
}

void TCustomPanel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut bevel) {
  if (bevel == bevel_inner_) return;
  bevel_inner_ = bevel;
  // The bevel counts in AdjustClientRect, so the children must be laid out again.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut bevel) {
  if (bevel == bevel_outer_) return;
  bevel_outer_ = bevel;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int width) {
  // A width below 1 is ignored and the old one stays; bvNone is the way to have no bevel.
  if (width < 1 || width == bevel_width_) return;
  bevel_width_ = width;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int width) {
  if (width < 0 || width == border_width_) return;
  border_width_ = width;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle style) {
  if (style == border_style_) return;
  border_style_ = style;
  // CreateParams reads the style only when a window is created.
  RecreateWnd();
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
  // With border width 2, bevel width 1 and both bevels on, each side loses 2 + 1 + 1 = 4 pixels.
  rect = rect.Inflated(-border_width_, -border_width_);
  if (bevel_outer_ != TBevelCut::bvNone) rect = rect.Inflated(-bevel_width_, -bevel_width_);
  if (bevel_inner_ != TBevelCut::bvNone) rect = rect.Inflated(-bevel_width_, -bevel_width_);
}

void TCustomPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  DrawBevel(canvas, rect, bevel_outer_, bevel_width_);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  // The border band and the inside both carry the panel's colour.
  canvas.FillRect(rect);
  // Only now is the band taken off: the fill before it had to cover the band as well.
  rect = rect.Inflated(-border_width_, -border_width_);
  DrawBevel(canvas, rect, bevel_inner_, bevel_width_);
  canvas.FillRect(rect);
  const std::string caption = Caption();
  if (caption.empty()) return;
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.DrawText(caption, rect, PanelTextFormat(alignment_));
}

}  // namespace quorvel
