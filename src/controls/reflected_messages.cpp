#include "controls/reflected_messages.h"

#include <commctrl.h>

namespace quorvel {
namespace {

constexpr UINT_PTR kReflectorId = 0x51524546;  // one hook per parent window, whatever the number of children
// Marks the windows of the controls that handle their reflected notifications; others get the parent's answer.
constexpr wchar_t kReflectProperty[] = L"Quorvel.Reflect";

// The control that a notification came from: the child window named in it, or the control that holds that window
// (a combo box passes on the colour messages of its edit part).
TWinControl* SourceControl(HWND parent, HWND child) {
  for (HWND window = child; window && window != parent; window = GetParent(window)) {
    if (GetPropW(window, kReflectProperty)) return FindControl(window);
  }
  return nullptr;
}

HWND NotifyingWindow(HWND parent, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<HWND>(lparam);
    case WM_DRAWITEM:
      return reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->hwndItem;
    case WM_DELETEITEM:
      return reinterpret_cast<const DELETEITEMSTRUCT*>(lparam)->hwndItem;
    case WM_NOTIFY:
      return reinterpret_cast<const NMHDR*>(lparam)->hwndFrom;
    case WM_MEASUREITEM:
      // It carries no window, only the control's identifier, which is how the window was found.
      return GetDlgItem(parent, static_cast<int>(wparam));
  }
  return nullptr;
}

LRESULT CALLBACK ReflectorProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, &ReflectorProcedure, kReflectorId);
  if (HWND child = NotifyingWindow(window, message, wparam, lparam)) {
    if (TWinControl* control = SourceControl(window, child)) {
      if (message != WM_COMMAND || lparam) {
        try {
          return control->Perform(CN_BASE + message, wparam, lparam);
        } catch (...) {
          ReportCurrentException();
          return 0;
        }
      }
    }
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

void ReflectNotifications(TWinControl& control) {
  if (!control.HandleAllocated()) return;
  SetPropW(control.Handle(), kReflectProperty, reinterpret_cast<HANDLE>(1));
  if (HWND parent = GetParent(control.Handle())) SetWindowSubclass(parent, &ReflectorProcedure, kReflectorId, 0);
}

void EndReflection(HWND window) {
  RemovePropW(window, kReflectProperty);
}

LRESULT ColorMessageAnswer::Answer(TControl& control, HDC dc) {
  SetTextColor(dc, ColorToRGB(control.Enabled() ? control.Font().Color() : clGrayText));
  SetBkColor(dc, ColorToRGB(control.Color()));
  if (!brush_ || color_ != control.Color()) {
    brush_.Reset(CreateSolidBrush(ColorToRGB(control.Color())));
    color_ = control.Color();
  }
  return reinterpret_cast<LRESULT>(brush_.Get());
}

void ChildWindowHook::Attach(HWND window, Handler handler) {
  Detach();
  if (!window) return;
  window_ = window;
  handler_ = std::move(handler);
  SetWindowSubclass(window, &Procedure, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
}

void ChildWindowHook::Detach() {
  if (!window_) return;
  if (IsWindow(window_)) RemoveWindowSubclass(window_, &Procedure, reinterpret_cast<UINT_PTR>(this));
  window_ = nullptr;
  handler_ = nullptr;
}

LRESULT ChildWindowHook::CallOriginal(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT CALLBACK ChildWindowHook::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                            DWORD_PTR data) {
  auto* hook = reinterpret_cast<ChildWindowHook*>(data);
  if (message == WM_NCDESTROY) {
    const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
    hook->Detach();
    return result;
  }
  if (!hook->handler_) return DefSubclassProc(window, message, wparam, lparam);
  try {
    return hook->handler_(window, message, wparam, lparam);
  } catch (...) {
    ReportCurrentException();
    return 0;
  }
}

}  // namespace quorvel
