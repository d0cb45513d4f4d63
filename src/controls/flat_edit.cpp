#include "controls/flat_edit.h"

namespace quorvel {

TW7CustomEdit::TW7CustomEdit(TComponent* owner) : TFlatFramed(owner, true) {
  SetControlStyle(ControlStyle() | csCaptureMouse);
}

void TW7CustomEdit::SetAlignment(TLeftRight alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  RecreateWnd();
}

void TW7CustomEdit::CreateParams(TCreateParams& params) {
  TSystemEdit::CreateParams(params);
  params.Style = (params.Style | WS_CLIPCHILDREN) & ~ES_MULTILINE;
  if (alignment_ == TLeftRight::taRightJustify) params.Style |= ES_RIGHT;
}

void TW7CustomEdit::KeyPress(wchar_t& key) {
  if (TabOnEnterKey(key)) return;
  TSystemEdit::KeyPress(key);
}

void TW7CustomEdit::VisibleChanged() {
  if (HandleAllocated()) SendMessageW(Handle(), WM_NCPAINT, 1, 0);
  UpdateColor();
}

void TW7CustomEdit::ReleaseCaptureUnlessFocused() {
  if (HandleAllocated() && GetCapture() == Handle() && GetFocus() != Handle()) ReleaseCapture();
}

void TW7CustomEdit::WndProc(TMessage& message) {
  if (FlatBorderMessage(message)) return;
  switch (message.Msg) {
    case WM_NCHITTEST:
      DefaultHandler(message);
      // The sunken border answers as nowhere (or as border); it is taken as part of the field.
      over_frame_ = message.Result == HTNOWHERE || message.Result == HTBORDER;
      if (over_frame_) message.Result = HTCLIENT;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (over_frame_) {
        if (GetFocus() != Handle()) SetFocus();
        message.Result = 0;
        return;
      }
      TFlatFramed::WndProc(message);
      ReleaseCaptureUnlessFocused();
      return;
    case WM_RBUTTONDOWN:
      if (over_frame_) {
        message.Result = 0;
        return;
      }
      break;
    case WM_SETCURSOR:
      if (over_frame_) {
        message.LParam = MAKELPARAM(HTNOWHERE, HIWORD(message.LParam));
        DefaultHandler(message);
        return;
      }
      break;
    case WM_LBUTTONUP:
    case WM_KILLFOCUS:
      TFlatFramed::WndProc(message);
      if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
      return;
  }
  TFlatFramed::WndProc(message);
}

}  // namespace quorvel
