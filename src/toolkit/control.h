// Controls: the visual components. A `TControl` without a window of its own (`TGraphicControl`) paints onto its
// parent; a `TWinControl` has a window, holds children, takes the focus and the keys.
//
// How to write a control:
//   - Derive from TGraphicControl (no window) or TCustomControl (a window with a canvas), put QUORVEL_CLASS(TName,
//     TBase) first in the class, set the size and `ControlStyle` in the constructor, and override `Paint`, which
//     draws on `Canvas()` in client coordinates.
//   - Properties are `Name()` and `SetName()`; a setter stores a changed value and calls `Invalidate()` (paints
//     later) or `Repaint()` (paints now).
//   - Mouse: override MouseDown, MouseMove and MouseUp (call the base first, which raises the events), and
//     MouseEnter and MouseLeave (the hover notifications; call the base, which raises OnMouseEnter and
//     OnMouseLeave). Keys: KeyDown, KeyPress and KeyUp. Dialog keys and accelerators: DialogKey and DialogChar.
//     Any other message: override WndProc and call the base for what you do not handle.
//   - Events are std::function members; a handler may free the control or its form. Code that runs after raising
//     one takes a TAliveGuard first and stops when the control is gone.
//   - Build windows in code: `form.BeginLoading()`, make and place the controls, `form.EndLoading()`, which runs
//     every component's `Loaded`.
//   - Properties that other code reaches by name (the frame controller, `GetParentColor`, transparent children)
//     go into the class's static `Properties()` table.
//   - A control that wraps a window class of the system derives from TWinControl and names the class in
//     CreateParams; its messages reach WndProc first and the class's procedure through the base.
//   - Anchors keep a child's distance to the parent's edges as the parent resizes: size the parent first.
//   - A form is held by whoever shows it (a unique_ptr, or an owner), or frees itself later with Release(), also
//     from its own handlers. Exceptions of handlers go to Application().HandleException once
//     InstallExceptionDisplay() ran (message_loop.h).
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/message_window.h"
#include "toolkit/canvas.h"
#include "toolkit/component.h"

namespace quorvel {

class TWinControl;
class TForm;
class TPopupMenu;
class TAction;

// Messages between controls, in a range that no window class uses.
enum : UINT {
  CM_BASE = 0xB000,
  CM_ENABLEDCHANGED = CM_BASE + 1,
  CM_TEXTCHANGED = CM_BASE + 2,
  CM_FONTCHANGED = CM_BASE + 3,
  CM_COLORCHANGED = CM_BASE + 4,
  CM_PARENTFONTCHANGED = CM_BASE + 5,
  CM_PARENTCOLORCHANGED = CM_BASE + 6,
  CM_VISIBLECHANGED = CM_BASE + 7,
  CM_MOUSEENTER = CM_BASE + 8,
  CM_MOUSELEAVE = CM_BASE + 9,
  // WParam: the key; LParam: the shift state. Result 1 when handled.
  CM_DIALOGKEY = CM_BASE + 10,
  // WParam: the character; Result 1 when handled.
  CM_DIALOGCHAR = CM_BASE + 11,
  // LParam: the newly focused control.
  CM_FOCUSCHANGED = CM_BASE + 12,
  CM_RELEASE = CM_BASE + 13,
  CM_SYSCOLORCHANGE = CM_BASE + 14,
  CM_SHOWHINTCHANGED = CM_BASE + 15,
};

enum TShiftFlag : uint16_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using TShiftState = uint16_t;
TShiftState KeyboardShiftState();
// The button and move messages of a client area.
constexpr bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK;
}

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t;

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// The system cursors, by the numbers that stored windows use.
enum TCursor : int16_t {
  crDefault = 0,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crHourGlass = -11,
  crNo = -18,
  crHandPoint = -21,
};
HCURSOR CursorHandle(TCursor cursor);

enum TControlStyleFlag : uint16_t {
  csAcceptsControls = 1,
  csCaptureMouse = 2,
  csClickEvents = 4,
  csSetCaption = 8,
  csOpaque = 16,
  csDoubleClicks = 32,
  csReplicatable = 64,
  csReflector = 128,
  csNoDesignVisible = 256,
};
using TControlStyle = uint16_t;

enum TControlStateFlag : uint16_t { csLButtonDown = 1, csClicked = 2, csFocusing = 4, csAlignmentNeeded = 8 };

using TNotifyEvent = std::function<void(TComponent& sender)>;
using TMouseEvent = std::function<void(TComponent& sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent& sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TComponent& sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TComponent& sender, wchar_t& key)>;

// Raises a notify event; false when the handler freed the component.
bool Notify(const TNotifyEvent& event, TComponent& sender);

class TControl : public TComponent {
  QUORVEL_CLASS(TControl, TComponent)

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientSize(int width, int height);
  // The screen position of the client area's origin.
  virtual TPoint ClientOrigin() const;
  TPoint ScreenToClient(TPoint point) const;
  TPoint ClientToScreen(TPoint point) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all parents up to a window that is shown.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  virtual std::string Text() const { return caption_; }
  virtual void SetText(const std::string& text);
  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& text) { SetText(text); }

  TFont& Font() { return font_; }
  void SetFont(const TFont& font) { font_.Assign(font); }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool parent_font);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);
  bool ParentColor() const { return parent_color_; }
  virtual void SetParentColor(bool parent_color);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool show);
  bool ParentShowHint() const { return parent_show_hint_; }
  void SetParentShowHint(bool parent_show_hint);
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu);
  TAction* Action() const { return action_; }
  void SetAction(TAction* action);

  TControlStyle ControlStyle() const { return style_; }
  void SetControlStyle(TControlStyle style) { style_ = style; }
  uint16_t ControlState() const { return control_state_; }

  // Paints later / paints now / carries out pending painting now.
  virtual void Invalidate();
  virtual void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // The control's message handling, for windowed and windowless controls alike.
  LRESULT Perform(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  virtual void WndProc(TMessage& message);

  // The mouse capture, also for a control without a window (its parent's window holds it).
  bool MouseCapture() const;
  void SetMouseCapture(bool capture);

  // Dialog keys and accelerators that the form hands round: true when the control used them.
  virtual bool DialogKey(WORD key, TShiftState shift);
  virtual bool DialogChar(wchar_t key);

  virtual void Click();
  virtual void DblClick();

  // Scales position, size and font by m / d.
  virtual void ChangeScale(int m, int d);
  // The action's caption, hint, enabled state and event reach the control; `check_defaults` keeps values that
  // were set already.
  virtual void ActionChange(TAction& action, bool check_defaults);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

 protected:
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Hover notifications; the base raises OnMouseEnter and OnMouseLeave.
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Resize();
  // Called before Visible changes.
  virtual void VisibleChanging() {}
  void Notification(TComponent* component, TOperation operation) override;

  // Has the parent place its aligned children again.
  void RequestAlign();
  void SetControlState(uint16_t flag, bool on) { control_state_ = on ? control_state_ | flag : control_state_ & ~flag; }
  // The font changed: a change by the caller turns ParentFont off; the children that follow this font follow.
  void FontChanged();

  // Where the control's surface is drawn from: the parent's window for a windowless control.
  virtual void InvalidateRect(const TRect* rect, bool erase);

 private:
  friend class TWinControl;
  friend class TForm;
  void DispatchMouse(TMessage& message);

  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_ = akLeft | akTop;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  TFont font_;
  bool parent_font_ = true;
  bool font_from_parent_ = false;
  TColor color_ = clBtnFace;
  bool parent_color_ = false;
  TCursor cursor_ = crDefault;
  std::string hint_;
  bool show_hint_ = false;
  bool parent_show_hint_ = true;
  TPopupMenu* popup_menu_ = nullptr;
  TAction* action_ = nullptr;
  TControlStyle style_ = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  uint16_t control_state_ = 0;

 protected:
  static std::span<const TPropertyInfo> Properties();
};

// A control without a window: it paints on its parent's surface through its canvas.
class TGraphicControl : public TControl {
  QUORVEL_CLASS(TGraphicControl, TControl)

 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
  ~TGraphicControl() override;

  // Bound to the parent's device context, with the origin at the control's corner, while it paints.
  TCanvas& Canvas() { return canvas_; }
  // Paints the control onto a device context whose origin is at the control's corner.
  void PaintTo(HDC dc);

 protected:
  virtual void Paint() {}

 private:
  TCanvas canvas_;
};

// The process-wide hover and capture state, kept apart so that a freed control leaves no pointer behind.
TControl* MouseControl();
TControl* CaptureControl();
// The control under a screen point, windowless ones included.
TControl* FindDragTarget(TPoint screen, bool allow_disabled);
// Recomputes the control under the mouse and sends enter and leave notifications.
void UpdateMouseControl();

}  // namespace quorvel
