#include "toolkit/label.h"

#include <cwctype>

#include "toolkit/accelerator.h"

namespace quorvel {

std::span<const TPropertyInfo> TCustomLabel::Properties() {
  static const TPropertyInfo properties[] = {
      MakeProperty<TCustomLabel, bool>("Transparent", TPropertyInfo::Kind::kBoolean, &TCustomLabel::Transparent,
                                       &TCustomLabel::SetTransparent),
  };
  return properties;
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool word_wrap) {
  if (word_wrap == word_wrap_) return;
  word_wrap_ = word_wrap;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  SetControlStyle(transparent ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool show) {
  if (show == show_accel_char_) return;
  show_accel_char_ = show;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* control) {
  if (focus_control_) RemoveFreeNotification(focus_control_);
  focus_control_ = control;
  if (control) FreeNotification(control);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == focus_control_) focus_control_ = nullptr;
}

std::string TCustomLabel::GetLabelText() {
  return Caption();
}

UINT TCustomLabel::TextFlags() const {
  UINT flags = DT_EXPANDTABS;
  if (word_wrap_) flags |= DT_WORDBREAK;
  if (!show_accel_char_) flags |= DT_NOPREFIX;
  return flags;
}

void TCustomLabel::DoDrawText(TRect& rect, UINT flags) {
  std::string text = GetLabelText();
  // An empty text still measures one line, so that an auto-sized label keeps its height.
  if ((flags & DT_CALCRECT) && (text.empty() || (show_accel_char_ && text == "&"))) text += ' ';
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  if (!Enabled() && !(flags & DT_CALCRECT)) {
    canvas.DrawEngravedText(text, rect, flags, clBtnHighlight, clBtnShadow);
    return;
  }
  canvas.DrawText(text, rect, flags);
}

void TCustomLabel::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  if (!transparent_) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRect rect = client;
  UINT flags = TextFlags();
  flags |= alignment_ == TAlignment::taRightJustify ? DT_RIGHT
           : alignment_ == TAlignment::taCenter     ? DT_CENTER
                                                    : DT_LEFT;
  if (layout_ != TTextLayout::tlTop) {
    TRect measured = client;
    DoDrawText(measured, flags | DT_CALCRECT);
    const int offset = client.Height() - measured.Height();
    rect = rect.Offset(0, layout_ == TTextLayout::tlBottom ? offset : offset / 2);
  }
  DoDrawText(rect, flags);
}

void TCustomLabel::AdjustBounds() {
  if (!Loading() && auto_size_) SizeToText(0);
}

void TCustomLabel::SizeToText(int extra_height) {
  const WindowDC screen(nullptr);
  TCanvas& canvas = Canvas();
  const HDC previous = canvas.Handle();
  canvas.SetHandle(screen.Get());
  TRect rect = ClientRect();
  DoDrawText(rect, TextFlags() | DT_CALCRECT);
  canvas.SetHandle(previous);
  int left = Left();
  if (alignment_ == TAlignment::taRightJustify) left += Width() - rect.Right;
  SetBounds(left, Top(), rect.Right, rect.Bottom + extra_height);
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

bool TCustomLabel::DialogChar(wchar_t key) {
  if (!focus_control_ || !show_accel_char_ || !Enabled() || !Showing()) return false;
  const auto accelerator = static_cast<wchar_t>(std::towupper(AcceleratorOf(Caption())));
  if (!accelerator || accelerator != std::towupper(key) || !focus_control_->CanFocus()) return false;
  focus_control_->SetFocus();
  return true;
}

void TCustomLabel::WndProc(TMessage& message) {
  TGraphicControl::WndProc(message);
  switch (message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      break;
  }
}

}  // namespace quorvel
