#include "controls/flat_memo.h"

#include <windowsx.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace quorvel {

std::span<const TPropertyInfo> TW7CustomMemo::Properties() {
  static const std::vector<TPropertyInfo> properties = [] {
    std::vector<TPropertyInfo> list;
    for (const TPropertyInfo& property : TFlatFramed::Properties()) {
      if (std::string_view(property.Name) != "ParentColor") list.push_back(property);
    }
    return list;
  }();
  return properties;
}

TW7CustomMemo::TW7CustomMemo(TComponent* owner) : TFlatFramed(owner, false) {
  SetAutoSize(false);
  SetBounds(Left(), Top(), 265, 49);
}

void TW7CustomMemo::SetScrollBars(TScrollStyle scroll_bars) {
  if (scroll_bars == scroll_bars_) return;
  scroll_bars_ = scroll_bars;
  RecreateWnd();
}

void TW7CustomMemo::SetWordWrap(bool word_wrap) {
  if (word_wrap == word_wrap_) return;
  word_wrap_ = word_wrap;
  RecreateWnd();
}

void TW7CustomMemo::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  RecreateWnd();
}

void TW7CustomMemo::CreateParams(TCreateParams& params) {
  TSystemEdit::CreateParams(params);
  params.Style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
  if (word_wrap_ && scroll_bars_ != TScrollStyle::ssHorizontal && scroll_bars_ != TScrollStyle::ssBoth) {
    params.Style &= ~ES_AUTOHSCROLL;
  }
  if (scroll_bars_ == TScrollStyle::ssVertical || scroll_bars_ == TScrollStyle::ssBoth) params.Style |= WS_VSCROLL;
  if (scroll_bars_ == TScrollStyle::ssHorizontal || scroll_bars_ == TScrollStyle::ssBoth) params.Style |= WS_HSCROLL;
  if (alignment_ == TAlignment::taRightJustify) params.Style |= ES_RIGHT;
  if (alignment_ == TAlignment::taCenter) params.Style |= ES_CENTER;
}

void TW7CustomMemo::CreateWnd() {
  TFlatFramed::CreateWnd();
  LineColChange();
  ClipboardChange();
}

LRESULT TW7CustomMemo::CaretCharacter() {
  POINT caret{};
  if (!GetCaretPos(&caret)) return -1;
  return SendMessageW(Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(caret.x, caret.y));
}

int TW7CustomMemo::GetLine() {
  if (!HandleAllocated()) return 1;
  if (SelLength() == 0) return static_cast<int>(SendMessageW(Handle(), EM_LINEFROMCHAR, SelStart(), 0)) + 1;
  const LRESULT at = CaretCharacter();
  return at == -1 ? 1 : HIWORD(at) + 1;
}

int TW7CustomMemo::GetColumn() {
  if (!HandleAllocated()) return 1;
  const LRESULT at = CaretCharacter();
  if (at == -1) return 1;
  const auto line_start = SendMessageW(Handle(), EM_LINEINDEX, HIWORD(at), 0);
  return static_cast<int>(LOWORD(at) - line_start) + 1;
}

void TW7CustomMemo::SetColumn(int column) {
  if (!HandleAllocated()) return;
  const auto first = static_cast<int>(SendMessageW(Handle(), EM_LINEINDEX, GetLine() - 1, 0));
  const auto length = static_cast<int>(SendMessageW(Handle(), EM_LINELENGTH, first, 0));
  if (column < 1 || column > length + 1) return;
  SendMessageW(Handle(), EM_SETSEL, first + column - 1, first + column - 1);
  LineColChange();
}

void TW7CustomMemo::SetLine(int line) {
  if (!HandleAllocated() || line < 1) return;
  const auto first = SendMessageW(Handle(), EM_LINEINDEX, line - 1, 0);
  if (first < 0) return;
  SendMessageW(Handle(), EM_SETSEL, first, first);
  if (GetLine() != line) return;
  const auto top = static_cast<int>(SendMessageW(Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessageW(Handle(), EM_LINESCROLL, 0, line - top - 1);
  LineColChange();
}

void TW7CustomMemo::LineColChange() {
  const TAliveGuard alive(*this);
  if (OnLineColChange) OnLineColChange(*this, GetLine(), GetColumn());
  if (alive) ClipboardChange();
}

void TW7CustomMemo::ClipboardChange() {
  if (OnClipboardChange) {
    OnClipboardChange(*this, SelLength() != 0, IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE);
  }
}

void TW7CustomMemo::Change() {
  const TAliveGuard alive(*this);
  TFlatFramed::Change();
  if (alive) LineColChange();
}

void TW7CustomMemo::Click() {
  const TAliveGuard alive(*this);
  TFlatFramed::Click();
  if (alive) LineColChange();
}

void TW7CustomMemo::KeyPress(wchar_t& key) {
  if (TabOnEnterKey(key)) return;
  TFlatFramed::KeyPress(key);
}

// Only the mouse is stored: the focus is the window's own.
void TW7CustomMemo::SetTrackState(bool mouse, bool value) {
  if (mouse) StoreTrackState(true, value);
  if (FrameHotTrack()) RedrawFrame();
  UpdateColor();
}

void TW7CustomMemo::WndProc(TMessage& message) {
  const TAliveGuard alive(*this);
  if (FlatBorderMessage(message)) return;
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      TFlatFramed::WndProc(message);
      if (alive && HandleAllocated()) LineColChange();
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      TFlatFramed::WndProc(message);
      if (alive) ClipboardChange();
      return;
    case WM_MOUSEWHEEL: {
      message.Result = 0;
      const int notches = wheel_.Add(GET_WHEEL_DELTA_WPARAM(message.WParam));
      if (!notches) return;
      const TShiftState shift = KeyboardShiftState();
      const TMouseWheelEvent& event = notches < 0 ? OnMouseWheelDown : OnMouseWheelUp;
      const TPoint point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      for (int notch = 0; event && notch < std::abs(notches); ++notch) {
        bool handled = false;
        event(*this, shift, point, handled);
        if (!alive) return;
      }
      UINT lines = 1;
      if (shift & ssCtrl) SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      SendMessageW(Handle(), EM_LINESCROLL, 0, -notches * static_cast<int>(lines));
      return;
    }
  }
  TFlatFramed::WndProc(message);
}

}  // namespace quorvel
