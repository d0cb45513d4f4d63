#include "toolkit/control.h"

#include <windowsx.h>

#include <algorithm>

#include "base/scope_exit.h"
#include "toolkit/actions.h"
#include "toolkit/hint.h"
#include "toolkit/menus.h"
#include "toolkit/win_control.h"

namespace quorvel {
namespace {

// Cleared by the destructor of the control they name.
TControl* mouse_control = nullptr;
TControl* capture_control = nullptr;

TShiftState MouseShiftState(WPARAM keys) {
  TShiftState shift = 0;
  if (keys & MK_SHIFT) shift |= ssShift;
  if (keys & MK_CONTROL) shift |= ssCtrl;
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

}  // namespace

TShiftState KeyboardShiftState() {
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

HCURSOR CursorHandle(TCursor cursor) {
  struct Entry {
    TCursor Cursor;
    LPCWSTR Id;
  };
  static const Entry kCursors[] = {
      {crArrow, IDC_ARROW},   {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},   {crSizeNESW, IDC_SIZENESW},
      {crSizeNS, IDC_SIZENS}, {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE}, {crHourGlass, IDC_WAIT},
      {crNo, IDC_NO},         {crHandPoint, IDC_HAND},
  };
  for (const Entry& entry : kCursors) {
    if (entry.Cursor == cursor) return LoadCursorW(nullptr, entry.Id);
  }
  return LoadCursorW(nullptr, IDC_ARROW);
}

bool Notify(const TNotifyEvent& event, TComponent& sender) {
  if (!event) return true;
  const TAliveGuard alive(sender);
  event(sender);
  return alive.Alive();
}

TControl* MouseControl() {
  return mouse_control;
}

TControl* CaptureControl() {
  if (capture_control && !capture_control->MouseCapture()) capture_control = nullptr;
  return capture_control;
}

TControl* FindDragTarget(TPoint screen, bool allow_disabled) {
  TControl* target = nullptr;
  // A window of the system inside one of ours (the edit part of a combo box) counts as the control that holds it.
  for (HWND window = WindowFromPoint({screen.X, screen.Y}); window && !target; window = GetParent(window)) {
    target = FindControl(window);
  }
  while (auto* holder = dynamic_cast<TWinControl*>(target)) {
    TControl* inner = holder->ControlAtPos(holder->ScreenToClient(screen), allow_disabled, true);
    if (!inner) break;
    target = inner;
  }
  return target;
}

void UpdateMouseControl() {
  POINT cursor{};
  GetCursorPos(&cursor);
  TControl* target = FindDragTarget({cursor.x, cursor.y}, true);
  if (target == mouse_control) return;
  TControl* old = std::exchange(mouse_control, target);
  const std::weak_ptr<void> target_life = target ? target->Lifetime() : std::weak_ptr<void>();
  if (old) old->Perform(CM_MOUSELEAVE);
  if (target && !target_life.expired() && target == mouse_control) target->Perform(CM_MOUSEENTER);
}

std::span<const TPropertyInfo> TControl::Properties() {
  return {};
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  font_.OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
  if (mouse_control == this) mouse_control = nullptr;
  if (capture_control == this) {
    capture_control = nullptr;
    ReleaseCapture();
  }
  HideHintFor(this);
  if (action_) action_->RemoveClient(this);
  if (popup_menu_) RemoveFreeNotification(popup_menu_);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) return;
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  if (parent_ && Showing()) InvalidateRect(nullptr, true);
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (parent_ && Showing()) InvalidateRect(nullptr, true);
  if (parent_ && align_ != TAlign::alNone) RequestAlign();
  if (resized) Resize();
}

void TControl::SetClientSize(int width, int height) {
  const TRect client = ClientRect();
  SetBounds(left_, top_, width_ + width - client.Width(), height_ + height - client.Height());
}

TPoint TControl::ClientOrigin() const {
  if (!parent_) return {left_, top_};
  const TPoint origin = parent_->ClientOrigin();
  return {origin.X + left_, origin.Y + top_};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  const TPoint origin = ClientOrigin();
  return {point.X - origin.X, point.Y - origin.Y};
}

TPoint TControl::ClientToScreen(TPoint point) const {
  const TPoint origin = ClientOrigin();
  return {point.X + origin.X, point.Y + origin.Y};
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (align == TAlign::alClient) anchors_ = akLeft | akTop | akRight | akBottom;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  VisibleChanging();
  if (!visible && parent_) InvalidateRect(nullptr, true);
  visible_ = visible;
  if (visible && parent_) InvalidateRect(nullptr, true);
  Perform(CM_VISIBLECHANGED, visible);
  RequestAlign();
}

bool TControl::Showing() const {
  return visible_ && parent_ && parent_->Showing();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  Perform(CM_TEXTCHANGED);
}

void TControl::FontChanged() {
  if (!font_from_parent_) parent_font_ = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool parent_font) {
  if (parent_font == parent_font_) return;
  parent_font_ = parent_font;
  if (parent_font && parent_) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  parent_color_ = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool parent_color) {
  if (parent_color == parent_color_) return;
  parent_color_ = parent_color;
  if (parent_color && parent_) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  // The pointer changes at once when it is over the control.
  if (mouse_control == this) ::SetCursor(CursorHandle(cursor == crDefault ? crArrow : cursor));
}

void TControl::SetShowHint(bool show) {
  show_hint_ = show;
  parent_show_hint_ = false;
}

void TControl::SetParentShowHint(bool parent_show_hint) {
  parent_show_hint_ = parent_show_hint;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (popup_menu_) RemoveFreeNotification(popup_menu_);
  popup_menu_ = menu;
  if (menu) FreeNotification(menu);
}

void TControl::SetAction(TAction* action) {
  if (action == action_) return;
  if (action_) action_->RemoveClient(this);
  action_ = action;
  if (action_) {
    action_->AddClient(this);
    ActionChange(*action_, Loading());
  }
}

void TControl::ActionChange(TAction& action, bool check_defaults) {
  if (!check_defaults || Caption().empty()) SetCaption(action.Caption());
  if (!check_defaults || enabled_) SetEnabled(action.Enabled());
  if (!check_defaults || hint_.empty()) SetHint(action.Hint());
  if (!check_defaults || visible_) SetVisible(action.Visible());
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == popup_menu_) popup_menu_ = nullptr;
}

void TControl::InvalidateRect(const TRect* rect, bool erase) {
  if (!parent_ || !parent_->HandleAllocated()) return;
  TRect area = rect ? rect->Offset(left_, top_) : BoundsRect();
  // A control that does not cover its area lets the parent's background show: that must be painted too.
  erase = erase || !(style_ & csOpaque);
  const RECT r = area.Win();
  ::InvalidateRect(parent_->Handle(), &r, erase);
}

void TControl::Invalidate() {
  InvalidateRect(nullptr, !(style_ & csOpaque));
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::BringToFront() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  std::erase(list, this);
  list.push_back(this);
  if (auto* windowed = dynamic_cast<TWinControl*>(this); windowed && windowed->HandleAllocated()) {
    SetWindowPos(windowed->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  std::erase(list, this);
  list.insert(list.begin(), this);
  if (auto* windowed = dynamic_cast<TWinControl*>(this); windowed && windowed->HandleAllocated()) {
    SetWindowPos(windowed->handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  Invalidate();
}

LRESULT TControl::Perform(UINT message, WPARAM wparam, LPARAM lparam) {
  TMessage m{message, wparam, lparam};
  WndProc(m);
  return m.Result;
}

bool TControl::MouseCapture() const {
  if (auto* self = dynamic_cast<const TWinControl*>(this)) {
    return self->HandleAllocated() && GetCapture() == self->handle_;
  }
  return capture_control == this && parent_ && parent_->HandleAllocated() && GetCapture() == parent_->handle_;
}

void TControl::SetMouseCapture(bool capture) {
  if (capture == MouseCapture()) return;
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    capture_control = capture ? this : nullptr;
    if (capture) {
      ::SetCapture(self->Handle());
    } else {
      ReleaseCapture();
    }
    return;
  }
  if (!parent_) return;
  if (capture) {
    capture_control = this;
    ::SetCapture(parent_->Handle());
  } else {
    capture_control = nullptr;
    ReleaseCapture();
  }
}

bool TControl::DialogKey(WORD, TShiftState) {
  return false;
}

bool TControl::DialogChar(wchar_t) {
  return false;
}

void TControl::Click() {
  if (OnClick) {
    OnClick(*this);
  } else if (action_) {
    action_->Execute();
  }
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(*this);
}

void TControl::ChangeScale(int m, int d) {
  if (m == d || d == 0) return;
  SetBounds(MulDiv(left_, m, d), MulDiv(top_, m, d), MulDiv(width_, m, d), MulDiv(height_, m, d));
  if (!parent_font_) font_.SetHeight(MulDiv(font_.Height(), m, d));
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(*this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(*this, button, shift, x, y);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(*this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(*this);
}

void TControl::Resize() {
  if (OnResize) OnResize(*this);
}

// Button messages with client coordinates, for a control with or without a window.
void TControl::DispatchMouse(TMessage& message) {
  const int x = GET_X_LPARAM(message.LParam);
  const int y = GET_Y_LPARAM(message.LParam);
  TShiftState shift = MouseShiftState(message.WParam);
  UINT number = message.Msg;
  const bool is_double = number == WM_LBUTTONDBLCLK || number == WM_RBUTTONDBLCLK || number == WM_MBUTTONDBLCLK;
  if (is_double && !(style_ & csDoubleClicks)) number -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  const TAliveGuard alive(*this);
  switch (number) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      HideHintFor(this);
      if (style_ & csCaptureMouse) SetMouseCapture(true);
      if (number == WM_LBUTTONDBLCLK) {
        if (style_ & csClickEvents) DblClick();
        if (!alive) return;
        shift |= ssDouble;
      } else if (style_ & csClickEvents) {
        SetControlState(csClicked, true);
      }
      MouseDown(TMouseButton::mbLeft, shift, x, y);
      break;
    case WM_LBUTTONUP:
      if (style_ & csCaptureMouse) SetMouseCapture(false);
      if (control_state_ & csClicked) {
        SetControlState(csClicked, false);
        if (ClientRect().Contains({x, y})) Click();
        if (!alive) return;
      }
      MouseUp(TMouseButton::mbLeft, shift, x, y);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (number == WM_RBUTTONDBLCLK) shift |= ssDouble;
      MouseDown(TMouseButton::mbRight, shift, x, y);
      break;
    case WM_RBUTTONUP:
      MouseUp(TMouseButton::mbRight, shift, x, y);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (number == WM_MBUTTONDBLCLK) shift |= ssDouble;
      MouseDown(TMouseButton::mbMiddle, shift, x, y);
      break;
    case WM_MBUTTONUP:
      MouseUp(TMouseButton::mbMiddle, shift, x, y);
      break;
  }
}

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
      MouseEnter();
      if (mouse_control == this) ShowHintFor(this);
      break;
    case CM_MOUSELEAVE:
      HideHintFor(this);
      MouseLeave();
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      Invalidate();
      break;
    case CM_PARENTFONTCHANGED:
      if (parent_font_ && parent_) {
        font_from_parent_ = true;
        font_.Assign(parent_->Font());
        font_from_parent_ = false;
      }
      break;
    case CM_PARENTCOLORCHANGED:
      if (parent_color_ && parent_ && color_ != parent_->Color()) {
        color_ = parent_->Color();
        Perform(CM_COLORCHANGED);
      }
      break;
    case CM_DIALOGKEY:
      message.Result = DialogKey(static_cast<WORD>(message.WParam), static_cast<TShiftState>(message.LParam));
      break;
    case CM_DIALOGCHAR:
      message.Result = DialogChar(static_cast<wchar_t>(message.WParam));
      break;
  }
  if (IsMouseMessage(message.Msg)) DispatchMouse(message);
}

TGraphicControl::~TGraphicControl() {
  canvas_.SetHandle(nullptr);
}

void TGraphicControl::PaintTo(HDC dc) {
  canvas_.SetHandle(dc);
  // A paint that fails leaves no device context of a finished paint behind.
  const ScopeExit release([this] { canvas_.SetHandle(nullptr); });
  // The canvas's font follows the control's, as everything that paints expects.
  canvas_.Font().Assign(Font());
  Paint();
}

}  // namespace quorvel
