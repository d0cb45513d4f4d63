#include "controls/system_edit.h"

#include <algorithm>

#include "base/encoding.h"
#include "controls/reflected_messages.h"

namespace quorvel {

int CharactersOverByteLimit(const std::wstring& text, int caret, int max_bytes, int added) {
  if (max_bytes <= 0) return 0;
  const size_t end = std::min<size_t>(std::max(caret, 0), text.size());
  const size_t first = end - std::min<size_t>(std::max(added, 0), end);
  const size_t tail = FromWide(std::wstring_view(text).substr(end)).size();
  size_t start = end;
  while (start > first &&
         FromWide(std::wstring_view(text).substr(0, start)).size() + tail > static_cast<size_t>(max_bytes)) {
    --start;
    // A pair of surrogates is one character.
    if (start > first && IS_LOW_SURROGATE(text[start]) && IS_HIGH_SURROGATE(text[start - 1])) --start;
  }
  return static_cast<int>(end - start);
}

TOutsideGbk FindOutsideGbk(std::wstring_view text) {
  TOutsideGbk found;
  if (FitsGbk(text)) return found;
  found.First = text.size();
  for (size_t at = 0, size = 1; at < text.size(); at += size) {
    // A pair of surrogates is one character, which GBK never holds.
    size = at + 1 < text.size() && IS_HIGH_SURROGATE(text[at]) && IS_LOW_SURROGATE(text[at + 1]) ? 2 : 1;
    if (FitsGbk(text.substr(at, size))) continue;
    found.First = std::min(found.First, at);
    found.End = at + size;
  }
  return found;
}

bool ByteLimit::KeepGbk(HWND edit, int before) {
  const int length = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), length + 1)));
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const TOutsideGbk found = FindOutsideGbk(text);
  if (found.First == found.End) return false;
  // What stands from the first of them up to the caret, or past it to the last, goes in again without them, so that
  // the caret stays after what was typed or pasted.
  const size_t span_end = std::max<size_t>(end, found.End);
  std::wstring kept;
  for (size_t at = found.First; at < span_end; ++at) {
    const size_t size = at + 1 < span_end && IS_HIGH_SURROGATE(text[at]) && IS_LOW_SURROGATE(text[at + 1]) ? 2 : 1;
    const std::wstring_view character = std::wstring_view(text).substr(at, size);
    if (FitsGbk(character)) kept += character;
    at += size - 1;
  }
  MessageBeep(MB_OK);
  // The change that follows is measured from the text before the trader's, for the limit in bytes.
  length_ = before;
  SendMessageW(edit, EM_SETSEL, found.First, span_end);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
  return true;
}

bool ByteLimit::Keep(HWND edit, int max_bytes) {
  if (!edit) return false;
  const int length = GetWindowTextLengthW(edit);
  const int added = length - length_;
  const int before = length_;
  length_ = length;
  if (setting_) return false;
  if (KeepGbk(edit, before)) return true;
  // No text of fewer characters than half the limit has more bytes than it: a character has two at most.
  if (max_bytes <= 0 || added <= 0 || length <= max_bytes / 2) return false;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), length + 1)));
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int over = CharactersOverByteLimit(text, static_cast<int>(end), max_bytes, added);
  if (over == 0) return false;
  MessageBeep(MB_OK);
  SendMessageW(edit, EM_SETSEL, end - over, end);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  return true;
}

void ByteLimit::EndSet(HWND edit) {
  setting_ = false;
  length_ = edit ? GetWindowTextLengthW(edit) : 0;
}

TSystemEdit::TSystemEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
}

TSystemEdit::~TSystemEdit() {
  // The window goes here, while this class still answers its messages.
  DestroyHandle();
}

void TSystemEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClass = L"EDIT";
  params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  params.ExStyle |= WS_EX_CLIENTEDGE;
  if (read_only_) params.Style |= ES_READONLY;
  if (password_char_) params.Style |= ES_PASSWORD;
  if (char_case_ == TEditCharCase::ecUpperCase) params.Style |= ES_UPPERCASE;
  if (char_case_ == TEditCharCase::ecLowerCase) params.Style |= ES_LOWERCASE;
}

void TSystemEdit::CreateWnd() {
  TWinControl::CreateWnd();
  ReflectNotifications(*this);
  const HWND window = Handle();
  SendMessageW(window, EM_LIMITTEXT, max_length_, 0);
  if (password_char_) SendMessageW(window, EM_SETPASSWORDCHAR, password_char_, 0);
  SendMessageW(window, EM_SETSEL, sel_start_, sel_start_ + sel_length_);
  SendMessageW(window, EM_SETMODIFY, FALSE, 0);
  byte_limit_.EndSet(window);
  AdjustHeight();
}

// The system's edit is as high as its font plus a quarter of it, plus the sunken border.
void TSystemEdit::AdjustHeight() {
  if (!auto_size_ || MultiLine()) return;
  const HDC screen = GetDC(nullptr);
  TEXTMETRICW font{};
  {
    const SelectGuard select(screen, Font().Handle());
    GetTextMetricsW(screen, &font);
  }
  ReleaseDC(nullptr, screen);
  const int height = font.tmHeight + font.tmHeight / 4 + GetSystemMetrics(SM_CYBORDER) * 4;
  SetHeight(height);
}

void TSystemEdit::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  AdjustHeight();
}

void TSystemEdit::SetCharCase(TEditCharCase char_case) {
  if (char_case == char_case_) return;
  char_case_ = char_case;
  RecreateWnd();
}

void TSystemEdit::SetMaxLength(int max_length) {
  if (max_length == max_length_) return;
  max_length_ = max_length;
  if (HandleAllocated()) SendMessageW(Handle(), EM_LIMITTEXT, max_length, 0);
}

void TSystemEdit::SetPasswordChar(wchar_t password_char) {
  if (password_char == password_char_) return;
  password_char_ = password_char;
  if (!HandleAllocated()) return;
  SendMessageW(Handle(), EM_SETPASSWORDCHAR, password_char, 0);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TSystemEdit::SetReadOnly(bool read_only) {
  if (read_only == read_only_) return;
  read_only_ = read_only;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETREADONLY, read_only, 0);
}

int TSystemEdit::SelStart() {
  if (!HandleAllocated()) return sel_start_;
  DWORD start = 0, end = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

void TSystemEdit::SetSelStart(int start) {
  sel_start_ = start;
  sel_length_ = 0;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETSEL, start, start);
}

int TSystemEdit::SelLength() {
  if (!HandleAllocated()) return sel_length_;
  DWORD start = 0, end = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void TSystemEdit::SetSelLength(int length) {
  const int start = SelStart();
  sel_start_ = start;
  sel_length_ = length;
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETSEL, start, start + length);
}

std::string TSystemEdit::SelText() {
  const std::wstring text = ToWide(Text());
  const int start = std::min<int>(SelStart(), static_cast<int>(text.size()));
  return FromWide(text.substr(start, SelLength()));
}

void TSystemEdit::SelectAll() {
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

void TSystemEdit::ClearSelection() {
  if (HandleAllocated()) SendMessageW(Handle(), WM_CLEAR, 0, 0);
}

bool TSystemEdit::Modified() {
  return HandleAllocated() && SendMessageW(Handle(), EM_GETMODIFY, 0, 0);
}

void TSystemEdit::SetModified(bool modified) {
  if (HandleAllocated()) SendMessageW(Handle(), EM_SETMODIFY, modified, 0);
}

void TSystemEdit::DoEnter() {
  if (auto_select_ && !MultiLine() && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TWinControl::DoEnter();
}

void TSystemEdit::Change() {
  Notify(OnChange, *this);
}

void TSystemEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CN_COMMAND:
      // A cut text changes once more, and that change is the one told.
      if (HIWORD(message.WParam) == EN_CHANGE && !byte_limit_.Keep(Handle(), max_length_)) Change();
      return;
    case WM_SETTEXT:
      byte_limit_.BeginSet();
      TWinControl::WndProc(message);
      byte_limit_.EndSet(Handle());
      return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
      message.Result = colors_.Answer(*this, reinterpret_cast<HDC>(message.WParam));
      return;
    case CM_COLORCHANGED:
      TWinControl::WndProc(message);
      if (HandleAllocated()) ::InvalidateRect(Handle(), nullptr, TRUE);
      return;
    case CM_FONTCHANGED:
      TWinControl::WndProc(message);
      AdjustHeight();
      return;
    case WM_DESTROY:
      EndReflection(Handle());
      sel_start_ = SelStart();
      sel_length_ = SelLength();
      break;
  }
  TWinControl::WndProc(message);
}

}  // namespace quorvel
