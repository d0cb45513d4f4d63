#include "toolkit/form.h"

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "toolkit/application.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

}  // namespace

std::span<const TPropertyInfo> TForm::Properties() {
  static const TPropertyInfo properties[] = {
      MakeProperty<TControl, TColor>("Color", TPropertyInfo::Kind::kInteger, &TControl::Color, &TControl::SetColor),
      MakeProperty<TControl, bool>("ParentColor", TPropertyInfo::Kind::kBoolean, &TControl::ParentColor,
                                   &TControl::SetParentColor),
  };
  return properties;
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  visible_ = false;
  parent_font_ = false;
  SetBounds(0, 0, 320, 240);
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
}

TForm::~TForm() {
  SetState(csDestroying, true);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == border_style_) return;
  border_style_ = style;
  RecreateWnd();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == border_icons_) return;
  border_icons_ = icons;
  RecreateWnd();
}

void TForm::SetFormStyle(TFormStyle style) {
  if (style == form_style_) return;
  form_style_ = style;
  if (HandleAllocated() && !Parent()) {
    SetWindowPos(Handle(), style == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TForm::SetPopupParent(HWND window) {
  popup_parent_ = window;
  if (HandleAllocated() && !Parent()) SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(window));
}

void TForm::SetIcon(HICON icon) {
  icon_ = icon;
  if (!HandleAllocated()) return;
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void TForm::SetTransparentColor(bool transparent) {
  if (transparent == transparent_color_) return;
  transparent_color_ = transparent;
  ApplyTransparency();
}

void TForm::SetTransparentColorValue(TColor color) {
  if (color == transparent_color_value_) return;
  transparent_color_value_ = color;
  ApplyTransparency();
}

// Only a top-level window can be layered here.
void TForm::ApplyTransparency() {
  if (!HandleAllocated() || Parent() || ParentWindow()) return;
  const HWND window = Handle();
  LONG extended = GetWindowLongW(window, GWL_EXSTYLE);
  if (transparent_color_) {
    SetWindowLongW(window, GWL_EXSTYLE, extended | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, ColorToRGB(transparent_color_value_), 255, LWA_COLORKEY);
  } else if (extended & WS_EX_LAYERED) {
    SetWindowLongW(window, GWL_EXSTYLE, extended & ~WS_EX_LAYERED);
    RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void TForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style &= ~WS_VISIBLE;
  if (Parent() || ParentWindow()) return;
  params.WndParent = popup_parent_;
  params.Style &= ~(WS_POPUP | WS_CHILD);
  switch (border_style_) {
    case TFormBorderStyle::bsNone:
      params.Style |= WS_POPUP;
      break;
    case TFormBorderStyle::bsSingle:
      params.Style |= WS_CAPTION | WS_BORDER;
      break;
    case TFormBorderStyle::bsSizeable:
      params.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case TFormBorderStyle::bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
      params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case TFormBorderStyle::bsToolWindow:
      params.Style |= WS_CAPTION;
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case TFormBorderStyle::bsSizeToolWin:
      params.Style |= WS_CAPTION | WS_THICKFRAME;
      params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (border_style_ != TFormBorderStyle::bsNone && (border_icons_ & biSystemMenu)) {
    params.Style |= WS_SYSMENU;
    if (border_style_ != TFormBorderStyle::bsDialog) {
      if (border_icons_ & biMinimize) params.Style |= WS_MINIMIZEBOX;
      if (border_icons_ & biMaximize) params.Style |= WS_MAXIMIZEBOX;
    }
    if (border_icons_ & biHelp) params.ExStyle |= WS_EX_CONTEXTHELP;
  }
  if (form_style_ == TFormStyle::fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
}

void TForm::CreateWnd() {
  TWinControl::CreateWnd();
  ApplyTransparency();
  // Without an icon of its own a window shows the application's.
  if (const HICON icon = icon_ ? icon_ : Application().Icon()) {
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
}

bool TForm::Showing() const {
  if (Parent()) return TWinControl::Showing();
  return Visible() && const_cast<TForm*>(this)->HandleAllocated() && IsWindowVisible(handle_);
}

void TForm::PlaceOnScreen() {
  if (placed_ || Parent() || ParentWindow()) return;
  placed_ = true;
  RECT area{};
  if (position_ == TPosition::poOwnerFormCenter && popup_parent_) {
    GetWindowRect(popup_parent_, &area);
  } else if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter ||
             position_ == TPosition::poOwnerFormCenter) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  } else {
    return;
  }
  SetBounds(area.left + (area.right - area.left - Width()) / 2, area.top + (area.bottom - area.top - Height()) / 2,
            Width(), Height());
}

void TForm::SetVisible(bool visible) {
  if (Parent()) {
    // A form inside another control shows as a child does, and still hears of it.
    if (visible == Visible()) return;
    const TAliveGuard alive(*this);
    TWinControl::SetVisible(visible);
    if (alive) visible ? DoShow() : DoHide();
    return;
  }
  if (visible == Visible() && (!visible || Showing())) return;
  const TAliveGuard alive(*this);
  if (visible) {
    Handle();
    PlaceOnScreen();
    visible_ = true;
    DoShow();
    if (!alive || !Visible()) return;
    if (modal_disabled_) {
      for (HWND window : *modal_disabled_) EnableWindow(window, FALSE);
    }
    ShowWindow(Handle(), activates_on_show_ ? SW_SHOW : SW_SHOWNA);
    if (alive && activates_on_show_ && !active_control_) FocusFirst();
  } else {
    visible_ = false;
    DoHide();
    if (!alive) return;
    // Before the window goes, so that the one that was active can take the keyboard back.
    if (modal_disabled_) {
      for (HWND window : *modal_disabled_) EnableWindow(window, TRUE);
    }
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  }
}

void TForm::DoShow() {
  Notify(OnShow, *this);
}

void TForm::DoHide() {
  Notify(OnHide, *this);
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(*this, action);
}

void TForm::BringToFront() {
  if (!HandleAllocated()) return;
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(Handle());
}

void TForm::FocusFirst() {
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) {
    active_control_ = first;
    if (Showing()) ::SetFocus(first->Handle());
  } else if (Showing()) {
    ::SetFocus(Handle());
  }
}

void TForm::SetActiveControl(TWinControl* control) {
  if (control == active_control_ && (!control || control->Focused())) return;
  if (control && !control->CanFocus()) throw Error("无法让不可见或禁用的控件获得焦点");
  active_control_ = control;
  if (control && Showing()) ::SetFocus(control->Handle());
}

void TForm::FocusControl(TWinControl* control) {
  SetActiveControl(control);
}

// The focus moved to a control of this form: exits and enters run along the containers between the two.
void TForm::FocusChanged(TWinControl* control) {
  if (control == this) return;
  TWinControl* old = focused_control_;
  if (old == control) return;
  focused_control_ = control;
  active_control_ = control;
  const TAliveGuard alive(*this);
  for (TWinControl* exiting = old; exiting && exiting != this && !exiting->ContainsControl(control);
       exiting = exiting->Parent()) {
    const TAliveGuard exiting_alive(*exiting);
    exiting->DoExit();
    if (!alive || !exiting_alive || focused_control_ != control) return;
  }
  std::vector<TWinControl*> entering;
  for (TWinControl* c = control; c && c != this && !(old && c->ContainsControl(old)); c = c->Parent()) {
    entering.push_back(c);
  }
  for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
    (*it)->DoEnter();
    if (!alive || focused_control_ != control) return;
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(control)));
}

void TForm::ControlDestroyed(TWinControl* control) {
  if (active_control_ == control) active_control_ = nullptr;
  if (focused_control_ == control) focused_control_ = nullptr;
}

bool TForm::DialogKey(WORD key, TShiftState shift) {
  if (!(shift & ssAlt)) {
    if (key == VK_TAB && !(shift & ssCtrl)) {
      SelectNext(active_control_, !(shift & ssShift), true);
      return true;
    }
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
      if (active_control_ && active_control_->Parent()) {
        active_control_->Parent()->SelectNext(active_control_, key == VK_RIGHT || key == VK_DOWN, false);
        return true;
      }
      return false;
    }
  }
  return TWinControl::DialogKey(key, shift);
}

bool TForm::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(*this, can_close);
  return can_close;
}

void TForm::Close() {
  if (modal_) {
    modal_result_ = mrCancel;
    return;
  }
  const TAliveGuard alive(*this);
  if (!CloseQuery() || !alive) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (!alive) return;
  switch (action) {
    case TCloseAction::caNone:
      break;
    case TCloseAction::caHide:
      Hide();
      break;
    case TCloseAction::caMinimize:
      if (HandleAllocated()) ShowWindow(Handle(), SW_MINIMIZE);
      break;
    case TCloseAction::caFree:
      Release();
      break;
  }
}

void TForm::Release() {
  PostMessageW(Handle(), CM_RELEASE, 0, 0);
}

TModalResult TForm::ShowModal() {
  if (Visible() || !Enabled() || modal_) throw Error("不能把已显示的窗口变为模态窗口");
  if (GetCapture()) ReleaseCapture();
  const HWND previous = GetActiveWindow();
  Handle();
  if (!Parent() && !ParentWindow() && !popup_parent_ && previous) {
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(previous));
  }
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), &CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
  std::erase(disabled, Handle());
  for (HWND window : disabled) EnableWindow(window, FALSE);
  const TAliveGuard alive(*this);
  modal_ = true;
  modal_disabled_ = &disabled;
  modal_result_ = mrNone;
  TModalResult result = mrCancel;
  try {
    Show();
    while (alive) {
      if (modal_result_ == mrNone && !HandleMessage()) {
        if (alive) modal_result_ = mrCancel;
      }
      if (!alive) break;
      if (Terminated() && modal_result_ == mrNone) modal_result_ = mrCancel;
      if (modal_result_ == mrNone) continue;
      // The result stands only when the form agrees to close.
      TCloseAction action = TCloseAction::caHide;
      if (CloseQuery() && alive) {
        DoClose(action);
      } else {
        action = TCloseAction::caNone;
      }
      if (!alive) break;
      if (action == TCloseAction::caNone && !Terminated()) {
        modal_result_ = mrNone;
        continue;
      }
      result = modal_result_;
      if (action == TCloseAction::caFree) Release();
      break;
    }
  } catch (...) {
    for (HWND window : disabled) EnableWindow(window, TRUE);
    if (alive) {
      modal_ = false;
      modal_disabled_ = nullptr;
    }
    throw;
  }
  for (HWND window : disabled) EnableWindow(window, TRUE);
  if (alive) {
    modal_ = false;
    modal_disabled_ = nullptr;
    // The window that was active comes back before this one hides, so that the focus does not wander off.
    if (previous && IsWindow(previous)) SetActiveWindow(previous);
    Hide();
  } else if (previous && IsWindow(previous)) {
    SetActiveWindow(previous);
  }
  return result;
}

void TForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE:
      Close();
      message.Result = 0;
      return;
    case CM_RELEASE:
      Free();
      return;
    case WM_ACTIVATE: {
      const TAliveGuard alive(*this);
      if (LOWORD(message.WParam) != WA_INACTIVE) {
        active_ = true;
        if (active_control_ && active_control_->CanFocus()) {
          ::SetFocus(active_control_->Handle());
        } else {
          FocusFirst();
        }
        if (alive) Notify(OnActivate, *this);
      } else {
        active_ = false;
        Notify(OnDeactivate, *this);
      }
      message.Result = 0;
      return;
    }
    case WM_NEXTDLGCTL:
      if (message.LParam) {
        auto* control = FindControl(reinterpret_cast<HWND>(message.WParam));
        if (control && control->CanFocus()) control->SetFocus();
      } else {
        SelectNext(active_control_, message.WParam == 0, true);
      }
      message.Result = 0;
      return;
  }
  TWinControl::WndProc(message);
}

}  // namespace quorvel
