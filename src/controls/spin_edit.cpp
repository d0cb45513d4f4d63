#include "controls/spin_edit.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "base/encoding.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

constexpr int kArrowsWidth = 15;
// More digits than any 32-bit number has, leading zeros aside.
constexpr size_t kMostDigits = 10;

// The sign and the digits' value of a text made of an optional "-" and at least one digit.
struct SignedDigits {
  bool Negative = false;
  int64_t Magnitude = 0;
};

std::optional<SignedDigits> ReadSignedDigits(std::string_view text) {
  SignedDigits read;
  if (text.starts_with('-')) {
    read.Negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    read.Magnitude = read.Magnitude * 10 + (c - '0');
  }
  return read;
}

}  // namespace

TSpinEdit::TSpinEdit(TComponent* owner) : TSystemEdit(owner) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&classes);
  Restore("0");
}

TSpinEdit::~TSpinEdit() {
  DestroyHandle();
}

int32_t TSpinEdit::Lowest() const {
  return min_value_ == 0 && max_value_ == 0 ? INT32_MIN : min_value_;
}

int32_t TSpinEdit::Highest() const {
  return min_value_ == 0 && max_value_ == 0 ? INT32_MAX : std::max(min_value_, max_value_);
}

int32_t TSpinEdit::Limited(int64_t value) const {
  return static_cast<int32_t>(std::clamp<int64_t>(value, Lowest(), Highest()));
}

std::optional<int32_t> TSpinEdit::NumberOf(std::string_view text) const {
  const std::optional<SignedDigits> read = ReadSignedDigits(text);
  if (!read) return std::nullopt;
  const int64_t number = read->Negative ? -read->Magnitude : read->Magnitude;
  if (number < Lowest() || number > Highest()) return std::nullopt;
  return static_cast<int32_t>(number);
}

bool TSpinEdit::CanHold(std::string_view text) const {
  if (text.empty()) return true;
  if (text == "-") return Lowest() < 0;
  const std::optional<SignedDigits> read = ReadSignedDigits(text);
  if (!read || (read->Negative && Lowest() >= 0)) return false;
  // More digits only take a number further from zero: one beyond the limit on its side can never come back, one
  // short of the limit nearer zero still can.
  if (read->Negative) return -read->Magnitude >= Lowest();
  return Highest() >= 0 && read->Magnitude <= Highest();
}

void TSpinEdit::SetValue(int32_t value) {
  value_ = Limited(value);
  value_before_ = value_;
  Restore(std::to_string(value_));
}

void TSpinEdit::SetMinValue(int32_t value) {
  min_value_ = value;
  SetValue(value_);
}

void TSpinEdit::SetMaxValue(int32_t value) {
  max_value_ = value;
  SetValue(value_);
}

void TSpinEdit::Restore(const std::string& text) {
  held_text_ = text;
  restoring_ = true;
  const ScopeExit done([this] { restoring_ = false; });
  SetText(text);
}

void TSpinEdit::Change() {
  if (restoring_) return;
  const std::string text = Text();
  if (!CanHold(text)) {
    // A paste with blanks around the number keeps the number; anything else brings back the text before it.
    const std::string trimmed = Trim(text);
    const bool keep_trimmed = !trimmed.empty() && CanHold(trimmed);
    if (!keep_trimmed) MessageBeep(MB_OK);
    Restore(keep_trimmed ? trimmed : held_text_);
    SetSelStart(static_cast<int>(ToWide(held_text_).size()));
    if (!keep_trimmed) return;
  }
  held_text_ = Text();
  value_ = NumberOf(held_text_).value_or(value_before_);
  TSystemEdit::Change();
}

void TSpinEdit::DoEnter() {
  value_before_ = value_;
  TSystemEdit::DoEnter();
}

void TSpinEdit::DoExit() {
  if (!NumberOf(Text())) Restore(std::to_string(value_));
  TSystemEdit::DoExit();
}

void TSpinEdit::KeyPress(wchar_t& key) {
  TSystemEdit::KeyPress(key);
  // Control characters are the edit's commands (Backspace, the clipboard's keys), which Change() watches.
  if (key < L' ' || ReadOnly()) return;
  const std::wstring text = ToWide(Text());
  const size_t start = std::min<size_t>(SelStart(), text.size());
  const size_t end = std::min<size_t>(start + SelLength(), text.size());
  const std::wstring typed = text.substr(0, start) + key + text.substr(end);
  if (CanHold(FromWide(typed))) return;
  MessageBeep(MB_OK);
  key = 0;
}

void TSpinEdit::Step(int steps) {
  SetValue(Limited(static_cast<int64_t>(value_) + static_cast<int64_t>(steps) * increment_));
  SelectAll();
}

void TSpinEdit::CreateWnd() {
  TSystemEdit::CreateWnd();
  // The arrows live inside the edit, which keeps its text clear of them.
  arrows_.Reset(CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, 0, 0, 0, 0, Handle(),
                                nullptr, ModuleInstance(), nullptr));
  SendMessageW(arrows_.Get(), UDM_SETRANGE32, static_cast<WPARAM>(-1000), 1000);
  PlaceArrows();
}

void TSpinEdit::DestroyWnd() {
  arrows_.Reset();
  TSystemEdit::DestroyWnd();
}

void TSpinEdit::PlaceArrows() {
  if (!arrows_) return;
  RECT client{};
  GetClientRect(Handle(), &client);
  SetWindowPos(arrows_.Get(), nullptr, client.right - kArrowsWidth, 0, kArrowsWidth, client.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(Handle(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, kArrowsWidth + 1));
}

void TSpinEdit::SetBounds(int left, int top, int width, int height) {
  TSystemEdit::SetBounds(left, top, width, height);
  if (HandleAllocated()) PlaceArrows();
}

void TSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  TSystemEdit::KeyDown(key, shift);
  if (key == VK_UP || key == VK_DOWN) {
    Step(key == VK_UP ? 1 : -1);
    key = 0;
  }
}

void TSpinEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMUPDOWN*>(message.LParam);
      if (notice->hdr.hwndFrom == arrows_.Get() && notice->hdr.code == static_cast<UINT>(UDN_DELTAPOS)) {
        // The arrows keep their own position; the value is the text's.
        Step(notice->iDelta > 0 ? 1 : -1);
        message.Result = 1;
        return;
      }
      break;
    }
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(message.LParam) == arrows_.Get()) return;
      break;
    case WM_MOUSEWHEEL:
      if (const int notches = wheel_.Add(GET_WHEEL_DELTA_WPARAM(message.WParam)); notches != 0) Step(notches);
      return;
    case WM_GETDLGCODE:
      TSystemEdit::WndProc(message);
      message.Result |= DLGC_WANTARROWS;
      return;
    case WM_SIZE:
      TSystemEdit::WndProc(message);
      PlaceArrows();
      return;
  }
  TSystemEdit::WndProc(message);
}

}  // namespace quorvel
