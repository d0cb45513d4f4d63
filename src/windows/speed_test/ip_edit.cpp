#include "windows/speed_test/ip_edit.h"

#include <commctrl.h>

#include "base/error.h"
#include "base/numbers.h"
#include "base/scope_exit.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

void RegisterAddressClass() {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_INTERNET_CLASSES};
  InitCommonControlsEx(&classes);
}

uint8_t ParseAddressPart(std::string_view part) {
  const std::optional<int32_t> number = ParseInt(part);
  // Only decimal numbers count, as an address is written.
  if (!number || part.find_first_of("$xX") != std::string_view::npos) {
    throw Error("'" + std::string(part) + "' 不是有效的整数值");
  }
  return static_cast<uint8_t>(*number & 0xFF);
}

// The cue that a key makes the form show: the focus for the keys that move it, the accelerators for Alt.
UINT CueOfKey(WORD key) {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_TAB:
      return UISF_HIDEFOCUS;
    case VK_MENU:
      return UISF_HIDEACCEL;
    default:
      return 0;
  }
}

}  // namespace

TIPEdit::TIPEdit(TComponent* owner) : TWinControl(owner) {
  RegisterAddressClass();
  SetBounds(0, 0, 152, 25);
  SetTabStop(true);
  SetColor(clWindow);
}

TIPEdit::~TIPEdit() {
  // The window goes here, while this class still answers its messages.
  DestroyHandle();
}

void TIPEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClass = WC_IPADDRESSW;
}

void TIPEdit::CreateWnd() {
  creating_ = true;
  const ScopeExit reset([this] { creating_ = false; });
  TWinControl::CreateWnd();
  ReflectNotifications(*this);
  UpdateAddress();
  // The four fields are edits of the control's own; their keys pass here first.
  size_t next = 0;
  for (HWND field = GetWindow(Handle(), GW_CHILD); field && next < field_hooks_.size();
       field = GetWindow(field, GW_HWNDNEXT)) {
    field_hooks_[next++].Attach(field, [this](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
      return FieldMessage(window, message, wparam, lparam);
    });
  }
}

void TIPEdit::DestroyWnd() {
  for (ChildWindowHook& hook : field_hooks_) hook.Detach();
  EndReflection(Handle());
  TWinControl::DestroyWnd();
}

uint8_t TIPEdit::GetField(int index) const {
  return index >= 0 && index < 4 ? fields_[index] : 0;
}

void TIPEdit::SetField(int index, uint8_t value) {
  if (index < 0 || index >= 4 || fields_[index] == value) return;
  fields_[index] = value;
  UpdateAddress();
}

void TIPEdit::UpdateAddress() {
  sent_address_ = MAKEIPADDRESS(fields_[0], fields_[1], fields_[2], fields_[3]);
  if (HandleAllocated()) SendMessageW(Handle(), IPM_SETADDRESS, 0, static_cast<LPARAM>(sent_address_));
}

uint32_t TIPEdit::IP() {
  if (!HandleAllocated()) return sent_address_;
  DWORD address = 0;
  SendMessageW(Handle(), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
  return address;
}

void TIPEdit::SetIP(uint32_t address) {
  if (address == sent_address_) return;
  fields_ = {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
             static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
  UpdateAddress();
}

bool TIPEdit::Blank() {
  return HandleAllocated() && SendMessageW(Handle(), IPM_ISBLANK, 0, 0) != 0;
}

std::string TIPEdit::GetAddressText() const {
  return std::to_string(fields_[0]) + "." + std::to_string(fields_[1]) + "." + std::to_string(fields_[2]) + "." +
         std::to_string(fields_[3]);
}

void TIPEdit::SetAddressText(const std::string& text) {
  std::string_view rest = text;
  for (int index = 0; index < 3; ++index) {
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos) ParseAddressPart({});
    SetField(index, ParseAddressPart(rest.substr(0, dot)));
    rest.remove_prefix(dot + 1);
  }
  SetField(3, ParseAddressPart(rest));
}

void TIPEdit::UpdateCues(WORD key) {
  const UINT cue = CueOfKey(key);
  TForm* form = GetParentForm(this);
  if (cue == 0 || !form || !form->HandleAllocated()) return;
  const HWND window = form->Handle();
  if (SendMessageW(window, WM_QUERYUISTATE, 0, 0) & cue) {
    SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, cue), 0);
  }
}

bool TIPEdit::RouteKey(WORD key) {
  UINT mask = 0;
  switch (key) {
    case VK_TAB:
      mask = DLGC_WANTTAB;
      break;
    case VK_UP:
    case VK_DOWN:
      mask = DLGC_WANTARROWS;
      break;
    case VK_CANCEL:
    case VK_ESCAPE:
    case VK_EXECUTE:
      mask = DLGC_WANTALLKEYS;
      break;
    case VK_RETURN:
      keybd_event(VK_TAB, 2, 0, 0);
      keybd_event(VK_TAB, 2, KEYEVENTF_KEYUP, 0);
      return false;
    default:
      return false;
  }
  TForm* form = GetParentForm(this);
  if (!form) return false;
  TMessage code{WM_GETDLGCODE, key, 0};
  DefaultHandler(code);
  if (code.Result & (mask | DLGC_WANTMESSAGE)) return false;
  return form->Perform(CM_DIALOGKEY, key, KeyboardShiftState()) != 0;
}

LRESULT TIPEdit::FieldMessage(HWND field, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SYSKEYDOWN:
      UpdateCues(static_cast<WORD>(wparam));
      break;
    case WM_KEYDOWN: {
      const TAliveGuard alive(*this);
      UpdateCues(static_cast<WORD>(wparam));
      if (RouteKey(static_cast<WORD>(wparam))) {
        MSG pending;
        PeekMessageW(&pending, field, WM_CHAR, WM_CHAR, PM_REMOVE);
        return 0;
      }
      if (!alive) return 0;
      break;
    }
    case WM_SETFOCUS: {
      const LRESULT result = ChildWindowHook::CallOriginal(field, message, wparam, lparam);
      // A click in a field: the form learns that this control holds the focus, as it does when Tab brings it here.
      TForm* form = GetParentForm(this);
      if (refocusing_ || !form || form->ActiveControl() == this) return result;
      refocusing_ = true;
      const ScopeExit reset([this] { refocusing_ = false; });
      ::SetFocus(Handle());
      ::SetFocus(field);
      return result;
    }
  }
  return ChildWindowHook::CallOriginal(field, message, wparam, lparam);
}

void TIPEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CN_NOTIFY: {
      const auto& notice = *reinterpret_cast<const NMIPADDRESS*>(message.LParam);
      if (notice.hdr.code != static_cast<UINT>(IPN_FIELDCHANGED)) return;
      if (notice.iField >= 0 && notice.iField < 4) fields_[notice.iField] = static_cast<uint8_t>(notice.iValue);
      if (OnFieldChange) OnFieldChange(*this, static_cast<uint8_t>(notice.iField), static_cast<uint8_t>(notice.iValue));
      return;
    }
    case CN_COMMAND:
      switch (HIWORD(message.WParam)) {
        case EN_SETFOCUS:
          if (!refocusing_) Notify(OnEnter, *this);
          break;
        case EN_KILLFOCUS:
          if (!refocusing_) Notify(OnExit, *this);
          break;
        case EN_CHANGE:
          if (!creating_) Notify(OnChange, *this);
          break;
      }
      return;
    case WM_SETFONT:
      // The control keeps the system's font, whatever the form's is.
      return;
    case WM_NOTIFYFORMAT:
      message.Result = DefWindowProcW(Handle(), message.Msg, message.WParam, message.LParam);
      return;
  }
  TWinControl::WndProc(message);
}

}  // namespace quorvel
