#include "controls/spin_edit.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "base/numbers.h"
#include "base/text.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

constexpr int kArrowsWidth = 15;

}  // namespace

TSpinEdit::TSpinEdit(TComponent* owner) : TSystemEdit(owner) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&classes);
  SetText("0");
}

TSpinEdit::~TSpinEdit() {
  DestroyHandle();
}

int32_t TSpinEdit::Limited(int64_t value) const {
  if (min_value_ == 0 && max_value_ == 0) return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  return static_cast<int32_t>(std::clamp<int64_t>(value, min_value_, std::max(min_value_, max_value_)));
}

int32_t TSpinEdit::Value() const {
  const std::string text = Trim(Text());
  const std::optional<int32_t> number = text.find_first_of("$xX") == std::string::npos ? ParseInt(text) : std::nullopt;
  return number ? Limited(*number) : min_value_;
}

void TSpinEdit::SetValue(int32_t value) {
  SetText(std::to_string(Limited(value)));
}

void TSpinEdit::SetMinValue(int32_t value) {
  min_value_ = value;
  SetValue(Value());
}

void TSpinEdit::SetMaxValue(int32_t value) {
  max_value_ = value;
  SetValue(Value());
}

void TSpinEdit::Step(int steps) {
  SetValue(Limited(static_cast<int64_t>(Value()) + static_cast<int64_t>(steps) * increment_));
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
      Step(GET_WHEEL_DELTA_WPARAM(message.WParam) > 0 ? 1 : -1);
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
