#include "controls/link_label.h"

#include "base/text.h"

namespace quorvel {

TW7Label::TW7Label(TComponent* owner) : TCustomLabel(owner) {
  normal_color_ = Font().Color();
}

void TW7Label::SetHotLink(bool hot_link) {
  hot_link_ = hot_link;
  SetCursor(hot_link ? crHandPoint : crDefault);
}

void TW7Label::Loaded() {
  TCustomLabel::Loaded();
  normal_color_ = Font().Color();
  normal_style_ = Font().Style();
}

void TW7Label::MouseEnter() {
  if (!hot_link_) return;
  SetCursor(Trim(Caption()).empty() ? crDefault : crHandPoint);
  normal_color_ = Font().Color();
  Font().SetColor(hot_color_);
  Font().SetStyle(Font().Style() | fsUnderline);
  TCustomLabel::MouseEnter();
}

void TW7Label::MouseLeave() {
  if (!hot_link_) return;
  Font().SetColor(normal_color_);
  Font().SetStyle(normal_style_);
  TCustomLabel::MouseLeave();
}

void TW7Label::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDBLCLK:
      // A double click is one more press, at the label's corner: it clicks again and never raises OnDblClick.
      message.Msg = WM_LBUTTONDOWN;
      message.LParam = 0;
      break;
    case CM_TEXTCHANGED: {
      const TAliveGuard alive(*this);
      TCustomLabel::WndProc(message);
      if (alive) Notify(OnChange, *this);
      return;
    }
  }
  TCustomLabel::WndProc(message);
}

}  // namespace quorvel
