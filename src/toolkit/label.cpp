#include "toolkit/label.h"

#include <cwctype>

#include "base/encoding.h"
#include "toolkit/win_control.h"

namespace quorvel {

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() | csReplicatable | csOpaque);
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

void TLabel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void TLabel::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool word_wrap) {
  if (word_wrap == word_wrap_) return;
  word_wrap_ = word_wrap;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  SetControlStyle(transparent ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  Invalidate();
}

void TLabel::SetShowAccelChar(bool show) {
  if (show == show_accel_char_) return;
  show_accel_char_ = show;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl* control) {
  if (focus_control_) focus_control_->RemoveFreeNotification(this);
  focus_control_ = control;
  if (control) control->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == focus_control_) focus_control_ = nullptr;
}

UINT TLabel::TextFlags() const {
  static constexpr UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = DT_EXPANDTABS | kAlignments[static_cast<int>(alignment_)];
  if (word_wrap_) flags |= DT_WORDBREAK;
  if (!show_accel_char_) flags |= DT_NOPREFIX;
  return flags;
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  if (!transparent_) {
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  std::string text = Caption();
  // An empty line still takes a line's height, as the measure below expects.
  if (text.empty()) text = " ";
  TRect rect = client;
  if (layout_ != TTextLayout::tlTop) {
    TRect measured = client;
    canvas.DrawText(text, measured, TextFlags() | DT_CALCRECT);
    const int spare = client.Height() - measured.Height();
    rect.Top += layout_ == TTextLayout::tlCenter ? spare / 2 : spare;
  }
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  canvas.DrawText(text, rect, TextFlags());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TLabel::AdjustBounds() {
  if (!auto_size_ || Loading()) return;
  const HDC screen = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(screen);
  canvas.Font().Assign(Font());
  std::string text = Caption();
  if (text.empty()) text = " ";
  TRect rect{0, 0, word_wrap_ ? Width() : 0, 0};
  canvas.DrawText(text, rect, TextFlags() | DT_CALCRECT);
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, screen);
  int left = Left();
  // A right-aligned label keeps its right edge; a centred one its middle.
  if (alignment_ == TAlignment::taRightJustify) left += Width() - rect.Width();
  if (alignment_ == TAlignment::taCenter) left += (Width() - rect.Width()) / 2;
  SetBounds(left, Top(), rect.Width(), rect.Height());
}

void TLabel::WndProc(TMessage& message) {
  TGraphicControl::WndProc(message);
  if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED || message.Msg == CM_PARENTFONTCHANGED) {
    AdjustBounds();
  }
}

bool TLabel::DialogChar(wchar_t key) {
  if (!show_accel_char_ || !focus_control_ || !Enabled() || !Showing()) return false;
  if (AcceleratorOf(Caption()) != static_cast<wchar_t>(std::towlower(key))) return false;
  if (focus_control_->CanFocus()) focus_control_->SetFocus();
  return true;
}

std::span<const TPropertyInfo> TLabel::Properties() {
  static const TPropertyInfo properties[] = {MakeProperty<TLabel, bool>("Transparent", TPropertyInfo::Kind::kBoolean,
                                                                        &TLabel::Transparent, &TLabel::SetTransparent)};
  return properties;
}

wchar_t AcceleratorOf(const std::string& caption) {
  const std::wstring wide = ToWide(caption);
  for (size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] != L'&') continue;
    if (wide[i + 1] != L'&') return static_cast<wchar_t>(std::towlower(wide[i + 1]));
    ++i;  // "&&" is a plain "&"
  }
  return 0;
}

}  // namespace quorvel
