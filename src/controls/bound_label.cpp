#include "controls/bound_label.h"

namespace quorvel {

TPoint BoundLabelPoint(const TRect& field, TSize label, TLabelPosition position, int spacing, bool centred) {
  if (position == TLabelPosition::lpAbove) return {field.Left, field.Top - label.Height - spacing};
  const int top = centred ? field.Top + (field.Height() - label.Height) / 2 : field.Top + 4;
  return {field.Left - label.Width - spacing, top};
}

TBoundLabel::TBoundLabel(TComponent* owner, std::function<void()> place)
    : TCustomLabel(owner), place_(std::move(place)) {
  SetName("SubLabel");
  SetParentColor(true);
  if (owner) TControl::SetText(owner->Name());
  SetBounds(0, 0, 0, 0);
  AdjustBounds();
}

void TBoundLabel::SetFocusControl(TWinControl* control) {
  if (control != FocusControl()) TCustomLabel::SetFocusControl(control);
}

void TBoundLabel::SetText(const std::string& text) {
  if (text == Text()) return;
  TCustomLabel::SetText(text);
  AdjustBounds();
}

void TBoundLabel::DoDrawText(TRect& rect, UINT flags) {
  TCustomLabel::DoDrawText(rect, WordWrap() ? flags : flags | DT_SINGLELINE);
}

void TBoundLabel::AdjustBounds() {
  if (Loading()) return;
  const int width = Width();
  SizeToText(0);
  if (WordWrap()) SetLabelWidth(width);
  if (place_) place_();
}

}  // namespace quorvel
