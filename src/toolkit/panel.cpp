#include "toolkit/panel.h"

namespace quorvel {
namespace {

int BevelSize(TPanelBevel bevel, int width) {
  return bevel == TPanelBevel::bvNone ? 0 : width;
}

// Draws `width` rings of a bevel and returns the rectangle inside them.
TRect DrawBevel(TCanvas& canvas, TRect rect, TPanelBevel bevel, int width) {
  if (bevel == TPanelBevel::bvNone) return rect;
  const bool raised = bevel == TPanelBevel::bvRaised;
  const TColor top_left = raised ? clBtnHighlight : clBtnShadow;
  const TColor bottom_right = raised ? clBtnShadow : clBtnHighlight;
  for (int ring = 0; ring < width; ++ring) {
    if (bevel != TPanelBevel::bvSpace) {
      canvas.Pen().SetColor(top_left);
      canvas.MoveTo(rect.Left, rect.Bottom - 1);
      canvas.LineTo(rect.Left, rect.Top);
      canvas.LineTo(rect.Right - 1, rect.Top);
      canvas.Pen().SetColor(bottom_right);
      canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
      canvas.LineTo(rect.Left - 1, rect.Bottom - 1);
    }
    rect = rect.Inflated(-1, -1);
  }
  return rect;
}

}  // namespace

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque | csReplicatable);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  if (bevel == bevel_outer_) return;
  bevel_outer_ = bevel;
  FrameChanged();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
  if (bevel == bevel_inner_) return;
  bevel_inner_ = bevel;
  FrameChanged();
}

void TPanel::SetBevelWidth(int width) {
  if (width < 1) width = 1;
  if (width == bevel_width_) return;
  bevel_width_ = width;
  FrameChanged();
}

void TPanel::SetBorderWidth(int width) {
  if (width < 0) width = 0;
  if (width == border_width_) return;
  border_width_ = width;
  FrameChanged();
}

void TPanel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TPanel::SetShowCaption(bool show) {
  if (show == show_caption_) return;
  show_caption_ = show;
  Invalidate();
}

void TPanel::FrameChanged() {
  Realign();
  Invalidate();
}

TRect TPanel::InnerRect() const {
  const int frame = BevelSize(bevel_outer_, bevel_width_) + border_width_ + BevelSize(bevel_inner_, bevel_width_);
  return TRect{0, 0, Width(), Height()}.Inflated(-frame, -frame);
}

void TPanel::AdjustClientRect(TRect& rect) {
  const TRect inner = InnerRect();
  rect = {rect.Left + inner.Left, rect.Top + inner.Top, rect.Right - (Width() - inner.Right),
          rect.Bottom - (Height() - inner.Bottom)};
}

void TPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
  rect = DrawBevel(canvas, rect, bevel_outer_, bevel_width_);
  rect = rect.Inflated(-border_width_, -border_width_);
  rect = DrawBevel(canvas, rect, bevel_inner_, bevel_width_);
  if (!show_caption_ || Caption().empty()) return;
  static constexpr UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  canvas.DrawText(Caption(), rect,
                  DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | kAlignments[static_cast<int>(alignment_)]);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

std::span<const TPropertyInfo> TPanel::Properties() {
  static const TPropertyInfo properties[] = {
      MakeProperty<TControl, TColor>("Color", TPropertyInfo::Kind::kInteger, &TControl::Color, &TControl::SetColor)};
  return properties;
}

}  // namespace quorvel
