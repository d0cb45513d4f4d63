// Controls with a window of their own: they hold child controls, align them, take the focus and the keys. A control
// can also wrap a window class of the system (an edit, a combo box): its messages then reach `WndProc` first and the
// class's own procedure after.
#pragma once

#include <string>
#include <vector>

#include "toolkit/control.h"

namespace quorvel {

struct TCreateParams {
  std::wstring WindowClass;  // empty: the toolkit's own class
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = nullptr;
};

class TWinControl : public TControl {
  QUORVEL_CLASS(TWinControl, TControl)

 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // The window, made (with those of the parents) when first asked for.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { Handle(); }
  // Destroys the window and makes it again with the current properties, children included.
  void RecreateWnd();
  // A window of another program or module to be the parent of a control that has no parent control.
  HWND ParentWindow() const { return parent_window_; }
  void SetParentWindow(HWND window);

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // In z-order, the bottom one first.
  TControl* Controls(int index) const { return controls_[index]; }
  bool ContainsControl(const TControl* control) const;
  // The child under a client point: the top one that is visible (and enabled unless `allow_disabled`).
  TControl* ControlAtPos(TPoint point, bool allow_disabled, bool windowed_too = false) const;
  // The message to every child, and theirs; stops at the first that sets a result.
  void Broadcast(TMessage& message);

  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetBounds(int left, int top, int width, int height) override;
  // Where aligned children go: the client area, less whatever the control keeps for itself.
  virtual void AdjustClientRect(TRect& rect) { (void)rect; }
  void Realign() { AlignControls(); }
  void DisableAlign() { ++align_disabled_; }
  void EnableAlign();

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool tab_stop) { tab_stop_ = tab_stop; }
  virtual bool CanFocus() const;
  virtual void SetFocus();
  virtual bool Focused() const;
  // The next (or previous) control in tab order among this control's descendants, after `current`.
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool check_tab_stop, bool check_parent) const;
  void SelectNext(TWinControl* current, bool forward, bool check_tab_stop);

  bool Showing() const override;
  void SetText(const std::string& text) override;
  std::string Text() const override;
  void Invalidate() override;
  void Repaint() override;
  void Update() override;
  void WndProc(TMessage& message) override;

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Painting of the windowless children onto a device context whose origin is this control's client origin.
  void PaintControls(HDC dc, TControl* first = nullptr);
  void PaintHandler(HDC dc);

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void DestroyHandle();
  // What the window class does with a message (the system's procedure for a wrapped class).
  void DefaultHandler(TMessage& message);
  virtual void AlignControls();
  // Paints the control itself; a control of the toolkit's class draws nothing unless it overrides this.
  virtual void PaintWindow(HDC dc) { (void)dc; }

  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyPress(wchar_t& key);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void DoEnter();
  virtual void DoExit();
  bool DialogKey(WORD key, TShiftState shift) override;
  bool DialogChar(wchar_t key) override;

  void InvalidateRect(const TRect* rect, bool erase) override;

 public:
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;

 private:
  friend class TControl;
  friend class TForm;
  static LRESULT CALLBACK Procedure(HWND window, UINT number, WPARAM wparam, LPARAM lparam);
  void CreateHandle();
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void HandleKey(TMessage& message);
  void HandleMouse(TMessage& message);
  void AnchorChildren(int old_width, int old_height);
  std::vector<TWinControl*> TabList() const;

  HWND handle_ = nullptr;
  HWND parent_window_ = nullptr;
  WNDPROC default_proc_ = nullptr;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tab_list_;
  bool tab_stop_ = false;
  int align_disabled_ = 0;
  bool creating_ = false;
};

// A windowed control that paints itself through a canvas.
class TCustomControl : public TWinControl {
  QUORVEL_CLASS(TCustomControl, TWinControl)

 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
  ~TCustomControl() override;

  TCanvas& Canvas() { return canvas_; }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC dc) override;

 private:
  TCanvas canvas_;
};

// The form that holds the control, or null.
TForm* GetParentForm(const TControl* control);
// The toolkit's control for a window, or null.
TWinControl* FindControl(HWND window);

}  // namespace quorvel
