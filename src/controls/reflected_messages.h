// The notifications that the system's controls send to their parent window (commands, colours, owner drawing),
// handed back to the control they came from, which is where their handling belongs.
#pragma once

#include "toolkit/win_control.h"

namespace quorvel {

// The reflected message keeps the parameters of the original; its result is the parent's answer.
enum : UINT {
  CN_BASE = 0xBC00,
  CN_COMMAND = CN_BASE + WM_COMMAND,
  CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT,
  CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
  CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC,
  CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
  CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM,
  CN_DELETEITEM = CN_BASE + WM_DELETEITEM,
  CN_NOTIFY = CN_BASE + WM_NOTIFY,
};

// Makes the parent of a control's window hand the notifications of that control back to it. Call it each time the
// control's window is made; the parent's window keeps the hook until it goes.
void ReflectNotifications(TWinControl& control);
// For the control's WM_DESTROY.
void EndReflection(HWND window);

// Answers the colour messages of a system control: its font's colour (grey while disabled) on its own colour, with
// a brush that it keeps until the colour changes.
class ColorMessageAnswer {
 public:
  LRESULT Answer(TControl& control, HDC dc);

 private:
  UniqueGdiObject brush_;
  TColor color_ = clNone;
};

// Lets the system's child windows inside a control (the edit part of a combo box) pass their messages to a function
// first; the function calls `CallOriginal` for what the system should still do.
class ChildWindowHook {
 public:
  using Handler = std::function<LRESULT(HWND window, UINT message, WPARAM wparam, LPARAM lparam)>;

  ChildWindowHook() = default;
  ChildWindowHook(const ChildWindowHook&) = delete;
  ChildWindowHook& operator=(const ChildWindowHook&) = delete;
  ~ChildWindowHook() { Detach(); }

  void Attach(HWND window, Handler handler);
  void Detach();
  HWND Window() const { return window_; }
  static LRESULT CallOriginal(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                    DWORD_PTR data);
  HWND window_ = nullptr;
  Handler handler_;
};

}  // namespace quorvel
