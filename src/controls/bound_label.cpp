#include "controls/bound_label.h"

#include "toolkit/win_control.h"

namespace quorvel {

TPoint BoundLabelPoint(const TRect& field, TSize label, TLabelPosition position, int spacing, bool centred) {
  if (position == TLabelPosition::lpAbove) return {field.Left, field.Top - label.Height - spacing};
  const int top = centred ? field.Top + (field.Height() - label.Height) / 2 : field.Top + 4;
  return {field.Left - label.Width - spacing, top};
}

TBoundLabel::TBoundLabel(TComponent* owner, std::function<void()> place)
    : TGraphicControl(owner), place_(std::move(place)) {
  SetName("SubLabel");
  SetControlStyle(ControlStyle() | csReplicatable);
  SetParentColor(true);
  if (owner) TControl::SetText(owner->Name());
  SetBounds(0, 0, 0, 0);
  AdjustBounds();
}

void TBoundLabel::SetFocusControl(TWinControl* control) {
  if (control == focus_control_) return;
  if (focus_control_) focus_control_->RemoveFreeNotification(this);
  focus_control_ = control;
  if (control) control->FreeNotification(this);
}

void TBoundLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == focus_control_) focus_control_ = nullptr;
}

void TBoundLabel::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Invalidate();
}

void TBoundLabel::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void TBoundLabel::SetWordWrap(bool word_wrap) {
  if (word_wrap == word_wrap_) return;
  word_wrap_ = word_wrap;
  AdjustBounds();
  Invalidate();
}

void TBoundLabel::SetShowAccelChar(bool show) {
  if (show == show_accel_char_) return;
  show_accel_char_ = show;
  AdjustBounds();
  Invalidate();
}

void TBoundLabel::SetText(const std::string& text) {
  if (text == Text()) return;
  TGraphicControl::SetText(text);
  AdjustBounds();
}

UINT TBoundLabel::TextFlags() const {
  UINT flags = DT_EXPANDTABS | (word_wrap_ ? DT_WORDBREAK : DT_SINGLELINE);
  if (!show_accel_char_) flags |= DT_NOPREFIX;
  return flags;
}

void TBoundLabel::AdjustBounds() {
  if (Loading()) return;
  const HDC screen = GetDC(nullptr);
  TSize size;
  {
    TCanvas canvas;
    canvas.SetHandle(screen);
    canvas.Font().Assign(Font());
    // A blank caption still gets the height of a line.
    const std::string text = Text().empty() ? std::string(" ") : Text();
    TRect rect{0, 0, word_wrap_ ? std::max(Width(), 1) : 0, 0};
    canvas.DrawText(text, rect, TextFlags() | DT_CALCRECT);
    canvas.SetHandle(nullptr);
    size = {word_wrap_ ? Width() : rect.Width(), rect.Height()};
  }
  ReleaseDC(nullptr, screen);
  SetBounds(Left(), Top(), size.Width, size.Height);
  if (place_) place_();
}

void TBoundLabel::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  if (!transparent_) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().Assign(Font());
  if (layout_ != TTextLayout::tlTop) {
    TRect measured = rect;
    canvas.DrawText(Text(), measured, TextFlags() | DT_CALCRECT);
    const int room = rect.Height() - measured.Height();
    rect.Top += layout_ == TTextLayout::tlCenter ? room / 2 : room;
  }
  if (Enabled()) {
    canvas.DrawText(Text(), rect, TextFlags());
    return;
  }
  // A disabled caption is engraved, as the system draws disabled texts.
  canvas.Font().SetColor(clBtnHighlight);
  TRect shadow = rect.Offset(1, 1);
  canvas.DrawText(Text(), shadow, TextFlags());
  canvas.Font().SetColor(clBtnShadow);
  canvas.DrawText(Text(), rect, TextFlags());
}

void TBoundLabel::WndProc(TMessage& message) {
  TGraphicControl::WndProc(message);
  switch (message.Msg) {
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      AdjustBounds();
      break;
    case WM_LBUTTONDOWN:
      break;
  }
}

}  // namespace quorvel
