#include "toolkit/win_control.h"

#include <windowsx.h>

#include <algorithm>

#include "base/encoding.h"
#include "base/error.h"
#include "platform/system_error.h"
#include "platform/this_module.h"
#include "toolkit/form.h"
#include "toolkit/menus.h"

namespace quorvel {
namespace {

constexpr wchar_t kControlProperty[] = L"Quorvel.Control";

// The toolkit's window class, named after the module so that two modules of ours in one process do not meet,
// and removed when the module goes.
class ControlClass {
 public:
  ControlClass() : name_(L"QuorvelControl." + std::to_wstring(reinterpret_cast<uintptr_t>(ModuleInstance()))) {}
  ~ControlClass() {
    if (registered_) UnregisterClassW(name_.c_str(), ModuleInstance());
  }
  const wchar_t* Name(WNDPROC procedure) {
    if (!registered_) {
      WNDCLASSEXW info{sizeof(info)};
      info.style = CS_DBLCLKS;
      info.lpfnWndProc = procedure;
      info.hInstance = ModuleInstance();
      info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      info.lpszClassName = name_.c_str();
      if (!RegisterClassExW(&info) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) ThrowSystemError("RegisterClass");
      registered_ = true;
    }
    return name_.c_str();
  }

 private:
  std::wstring name_;
  bool registered_ = false;
};

ControlClass control_class;

// The character that the system made of a key that was used up; characters typed after it stay queued.
void SwallowCharacter(HWND window) {
  MSG pending;
  if (!PeekMessageW(&pending, window, WM_CHAR, WM_CHAR, PM_REMOVE)) {
    PeekMessageW(&pending, window, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE);
  }
}

UINT DialogCodeFor(WORD key) {
  switch (key) {
    case VK_TAB:
      return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
      return DLGC_WANTALLKEYS;
  }
  return 0;
}

}  // namespace

TWinControl* FindControl(HWND window) {
  return window ? static_cast<TWinControl*>(GetPropW(window, kControlProperty)) : nullptr;
}

TForm* GetParentForm(const TControl* control) {
  while (control && control->Parent()) control = control->Parent();
  return const_cast<TForm*>(dynamic_cast<const TForm*>(control));
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  SetState(csDestroying, true);
  if (TForm* form = GetParentForm(this); form && form != this) form->ControlDestroyed(this);
  DestroyComponents();
  while (!controls_.empty()) {
    TControl* child = controls_.back();
    RemoveControl(child);
    delete child;
  }
  DestroyHandle();
}

HWND TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

void TWinControl::CreateHandle() {
  if (handle_ || creating_) return;
  if (Parent()) Parent()->Handle();
  if (handle_) return;  // the parent made it with its own
  creating_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{creating_};
  CreateWnd();
  if (!handle_) return;
  if (!(Font().Name().empty())) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
  for (TControl* child : std::vector<TControl*>(controls_)) {
    if (auto* windowed = dynamic_cast<TWinControl*>(child)) windowed->CreateHandle();
  }
  AlignControls();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (Parent() || parent_window_) {
    params.Style |= WS_CHILD;
    if (Visible()) params.Style |= WS_VISIBLE;
  } else {
    params.Style |= WS_POPUP;
  }
  if (!Enabled()) params.Style |= WS_DISABLED;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.WndParent = Parent() ? Parent()->handle_ : parent_window_;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  const std::wstring text = ToWide(caption_);
  const bool system_class = !params.WindowClass.empty();
  const wchar_t* class_name = system_class ? params.WindowClass.c_str() : control_class.Name(&Procedure);
  // Our class finds its control from the first message on; a system class gets our procedure once it exists.
  const HWND window =
      CreateWindowExW(params.ExStyle, class_name, text.c_str(), params.Style, params.X, params.Y, params.Width,
                      params.Height, params.WndParent, nullptr, ModuleInstance(), system_class ? nullptr : this);
  if (!window) ThrowSystemError("CreateWindow");
  handle_ = window;
  SetPropW(window, kControlProperty, this);
  if (system_class) {
    default_proc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::Procedure)));
  } else {
    default_proc_ = DefWindowProcW;
  }
}

void TWinControl::DestroyWnd() {
  for (TControl* child : controls_) {
    if (auto* windowed = dynamic_cast<TWinControl*>(child)) windowed->DestroyHandle();
  }
  const HWND window = std::exchange(handle_, nullptr);
  RemovePropW(window, kControlProperty);
  if (default_proc_ && default_proc_ != DefWindowProcW) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(default_proc_));
  }
  default_proc_ = nullptr;
  DestroyWindow(window);
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  // The text of a system class lives in its window.
  if (default_proc_ && default_proc_ != DefWindowProcW) caption_ = Text();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!handle_) return;
  DestroyHandle();
  CreateHandle();
}

void TWinControl::SetParentWindow(HWND window) {
  if (window == parent_window_) return;
  parent_window_ = window;
  RecreateWnd();
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (; control; control = control->Parent()) {
    if (control == this) return true;
  }
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) tab_list_.push_back(windowed);
  if (control->parent_font_) control->Perform(CM_PARENTFONTCHANGED);
  if (control->parent_color_) control->Perform(CM_PARENTCOLORCHANGED);
  if (handle_) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
      windowed->CreateHandle();
    } else {
      control->Invalidate();
    }
  }
  if (control->Align() != TAlign::alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* control) {
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    windowed->DestroyHandle();
    std::erase(tab_list_, windowed);
  } else {
    control->Invalidate();
  }
  std::erase(controls_, control);
  control->parent_ = nullptr;
  if (control->Align() != TAlign::alNone && !Destroying()) AlignControls();
}

TControl* TWinControl::ControlAtPos(TPoint point, bool allow_disabled, bool windowed_too) const {
  for (int pass = windowed_too ? 0 : 1; pass < 2; ++pass) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      TControl* control = *it;
      const bool windowed = dynamic_cast<TWinControl*>(control) != nullptr;
      if (windowed != (pass == 0)) continue;
      if (!control->Visible() || (!control->Enabled() && !allow_disabled)) continue;
      if (control->BoundsRect().Contains(point)) return control;
    }
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& message) {
  for (TControl* control : std::vector<TControl*>(controls_)) {
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) continue;
    control->WndProc(message);
    if (message.Result != 0) return;
  }
}

TRect TWinControl::ClientRect() const {
  if (handle_) {
    RECT client{};
    GetClientRect(handle_, &client);
    return TRect::From(client);
  }
  // Before the window exists, the frame that it will have is taken off.
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
  return {0, 0, std::max<int>(0, Width() - frame.right + frame.left),
          std::max<int>(0, Height() - frame.bottom + frame.top)};
}

TPoint TWinControl::ClientOrigin() const {
  if (!handle_) return TControl::ClientOrigin();
  POINT origin{0, 0};
  ::ClientToScreen(handle_, &origin);
  return {origin.x, origin.y};
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == Left() && top == Top() && width == Width() && height == Height()) return;
  const TRect old_client = ClientRect();
  const bool resized = width != Width() || height != Height();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (handle_) SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (resized) {
    AnchorChildren(old_client.Width(), old_client.Height());
    AlignControls();
  }
  if (Parent() && Align() != TAlign::alNone) RequestAlign();
  if (resized) Resize();
}

void TWinControl::AnchorChildren(int old_width, int old_height) {
  const TRect client = ClientRect();
  const int dx = client.Width() - old_width;
  const int dy = client.Height() - old_height;
  if (dx == 0 && dy == 0) return;
  for (TControl* child : std::vector<TControl*>(controls_)) {
    if (child->Align() != TAlign::alNone) continue;
    const TAnchors anchors = child->Anchors();
    int left = child->Left(), top = child->Top(), width = child->Width(), height = child->Height();
    if (anchors & akRight) {
      if (anchors & akLeft) {
        width += dx;
      } else {
        left += dx;
      }
    } else if (!(anchors & akLeft)) {
      left += dx / 2;
    }
    if (anchors & akBottom) {
      if (anchors & akTop) {
        height += dy;
      } else {
        top += dy;
      }
    } else if (!(anchors & akTop)) {
      top += dy / 2;
    }
    child->SetBounds(left, top, width, height);
  }
}

void TWinControl::EnableAlign() {
  if (align_disabled_ > 0 && --align_disabled_ == 0) AlignControls();
}

void TWinControl::AlignControls() {
  if (align_disabled_ > 0 || Destroying()) return;
  TRect rect = ClientRect();
  AdjustClientRect(rect);
  ++align_disabled_;
  for (TAlign kind : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (TControl* child : std::vector<TControl*>(controls_)) {
      if (child->Align() != kind || !child->Visible()) continue;
      const int width = child->Width(), height = child->Height();
      switch (kind) {
        case TAlign::alTop:
          child->SetBounds(rect.Left, rect.Top, rect.Width(), height);
          rect.Top += height;
          break;
        case TAlign::alBottom:
          child->SetBounds(rect.Left, rect.Bottom - height, rect.Width(), height);
          rect.Bottom -= height;
          break;
        case TAlign::alLeft:
          child->SetBounds(rect.Left, rect.Top, width, rect.Height());
          rect.Left += width;
          break;
        case TAlign::alRight:
          child->SetBounds(rect.Right - width, rect.Top, width, rect.Height());
          rect.Right -= width;
          break;
        default:
          child->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
      }
    }
  }
  --align_disabled_;
}

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list;
  for (TWinControl* child : tab_list_) {
    list.push_back(child);
    for (TWinControl* inner : child->TabList()) list.push_back(inner);
  }
  return list;
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tab_list_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tab_list_;
  std::erase(list, this);
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
  const TForm* form = GetParentForm(this);
  for (const TControl* control = this; control && control != form; control = control->Parent()) {
    if (!control->Visible() || !control->Enabled()) return false;
  }
  return form ? form->Enabled() : true;
}

bool TWinControl::Focused() const {
  return handle_ && GetFocus() == handle_;
}

void TWinControl::SetFocus() {
  TForm* form = GetParentForm(this);
  if (form && form != this) {
    form->FocusControl(this);
  } else {
    ::SetFocus(Handle());
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool check_tab_stop,
                                          bool check_parent) const {
  const std::vector<TWinControl*> list = TabList();
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  if (start == count) start = forward ? count - 1 : 0;
  int i = start;
  for (int n = 0; n < count; ++n) {
    i = forward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* candidate = list[i];
    if (candidate == current) continue;
    if ((!check_tab_stop || candidate->TabStop()) && (!check_parent || candidate->Parent() == this) &&
        candidate->CanFocus()) {
      return candidate;
    }
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool check_tab_stop) {
  // Without tab stops (the arrow keys) the focus moves among the current control's siblings only.
  if (TWinControl* next = FindNextControl(current, forward, check_tab_stop, !check_tab_stop)) next->SetFocus();
}

bool TWinControl::Showing() const {
  if (!Visible()) return false;
  if (Parent()) return Parent()->Showing();
  if (parent_window_) return IsWindowVisible(parent_window_);
  return handle_ && IsWindowVisible(handle_);
}

void TWinControl::SetText(const std::string& text) {
  if (text == Text()) return;
  caption_ = text;
  if (handle_) SetWindowTextW(handle_, ToWide(text).c_str());
  Perform(CM_TEXTCHANGED);
}

std::string TWinControl::Text() const {
  if (!handle_ || default_proc_ == DefWindowProcW) return caption_;
  const int length = GetWindowTextLengthW(handle_);
  std::wstring text(length + 1, L'\0');
  text.resize(GetWindowTextW(handle_, text.data(), length + 1));
  return FromWide(text);
}

void TWinControl::SetVisible(bool visible) {
  if (visible == Visible()) return;
  TControl::SetVisible(visible);
  if (handle_ && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD)) ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  if (handle_) EnableWindow(handle_, enabled);
  TControl::SetEnabled(enabled);
}

void TWinControl::InvalidateRect(const TRect* rect, bool erase) {
  if (!handle_) return;
  if (rect) {
    const RECT r = rect->Win();
    ::InvalidateRect(handle_, &r, erase);
  } else {
    ::InvalidateRect(handle_, nullptr, erase);
  }
}

void TWinControl::Invalidate() {
  InvalidateRect(nullptr, !(ControlStyle() & csOpaque));
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (handle_ && default_proc_) {
    message.Result = CallWindowProcW(default_proc_, handle_, message.Msg, message.WParam, message.LParam);
  }
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  RECT clip{};
  const bool clipped = GetClipBox(dc, &clip) != NULLREGION;
  if (!clipped) return;
  auto it = first ? std::find(controls_.begin(), controls_.end(), first) : controls_.begin();
  for (; it != controls_.end(); ++it) {
    auto* graphic = dynamic_cast<TGraphicControl*>(*it);
    if (!graphic || !graphic->Visible()) continue;
    const TRect bounds = graphic->BoundsRect();
    RECT overlap{};
    const RECT r = bounds.Win();
    if (!IntersectRect(&overlap, &r, &clip)) continue;
    const SavedDC saved(dc);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x + bounds.Left, origin.y + bounds.Top, nullptr);
    IntersectClipRect(dc, 0, 0, bounds.Width(), bounds.Height());
    graphic->PaintTo(dc);
  }
}

void TWinControl::PaintHandler(HDC dc) {
  if (dc) {
    PaintWindow(dc);
    PaintControls(dc);
    return;
  }
  PAINTSTRUCT paint{};
  const HDC painted = BeginPaint(handle_, &paint);
  struct End {
    HWND window;
    PAINTSTRUCT& paint;
    ~End() { EndPaint(window, &paint); }
  } end{handle_, paint};
  PaintWindow(painted);
  PaintControls(painted);
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(*this, key, shift);
}

void TWinControl::KeyPress(wchar_t& key) {
  if (OnKeyPress) OnKeyPress(*this, key);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(*this, key, shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(*this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(*this);
}

bool TWinControl::DialogKey(WORD key, TShiftState shift) {
  TMessage message{CM_DIALOGKEY, key, static_cast<LPARAM>(shift)};
  Broadcast(message);
  return message.Result != 0;
}

bool TWinControl::DialogChar(wchar_t key) {
  TMessage message{CM_DIALOGCHAR, static_cast<WPARAM>(key), 0};
  Broadcast(message);
  return message.Result != 0;
}

// Keys go first to the form when it previews them, then to the control; dialog keys (Tab, the arrows, Enter,
// Escape) that the control does not want are the form's, which hands them round its controls.
void TWinControl::HandleKey(TMessage& message) {
  const TAliveGuard alive(*this);
  TForm* form = GetParentForm(this);
  TWinControl* preview = form && form != this && form->KeyPreview() ? form : nullptr;
  const TAliveGuard form_alive(form ? static_cast<TComponent&>(*form) : *this);
  const HWND window = handle_;
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(message.WParam);
      const TShiftState shift = KeyboardShiftState();
      if (const UINT mask = DialogCodeFor(key); mask && form) {
        TMessage code{WM_GETDLGCODE, key, 0};
        WndProc(code);
        if (!alive) return;
        if (!(code.Result & mask) && form->Perform(CM_DIALOGKEY, key, shift)) {
          SwallowCharacter(window);
          return;
        }
        if (!alive) return;
      }
      if (preview) {
        preview->KeyDown(key, shift);
        if (!alive || !form_alive) return;
      }
      if (key) KeyDown(key, shift);
      if (!alive) return;
      if (!key) {
        SwallowCharacter(window);
        return;
      }
      message.WParam = key;
      DefaultHandler(message);
      return;
    }
    case WM_CHAR: {
      wchar_t key = static_cast<wchar_t>(message.WParam);
      if (form) {
        TMessage code{WM_GETDLGCODE, 0, 0};
        WndProc(code);
        if (!alive) return;
        if (!(code.Result & DLGC_WANTCHARS) && form->Perform(CM_DIALOGCHAR, key)) return;
        if (!alive) return;
      }
      if (preview) {
        preview->KeyPress(key);
        if (!alive || !form_alive) return;
      }
      if (key) KeyPress(key);
      if (!alive || !key) return;
      message.WParam = key;
      DefaultHandler(message);
      return;
    }
    case WM_SYSCHAR:
      if (form && message.WParam != ' ' && form->Perform(CM_DIALOGCHAR, message.WParam)) return;
      if (alive) DefaultHandler(message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(message.WParam);
      const TShiftState shift = KeyboardShiftState();
      if (preview) {
        preview->KeyUp(key, shift);
        if (!alive || !form_alive) return;
      }
      if (key) KeyUp(key, shift);
      if (!alive || !key) return;
      message.WParam = key;
      DefaultHandler(message);
      return;
    }
  }
}

// Mouse messages go to the windowless child under the pointer, or to the one that holds the capture.
void TWinControl::HandleMouse(TMessage& message) {
  const TAliveGuard alive(*this);
  if (message.Msg == WM_MOUSEMOVE) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, handle_, 0};
    TrackMouseEvent(&track);
    UpdateMouseControl();
    if (!alive) return;
  }
  const TPoint point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  TControl* target = nullptr;
  if (TControl* captured = CaptureControl();
      captured && captured->Parent() == this && !dynamic_cast<TWinControl*>(captured)) {
    target = captured;
  } else if (!(GetCapture() == handle_ && CaptureControl() == this)) {
    target = ControlAtPos(point, false);
  }
  if (target) {
    TMessage inner = message;
    inner.LParam = MAKELPARAM(point.X - target->Left(), point.Y - target->Top());
    target->WndProc(inner);
    message.Result = 0;
    return;
  }
  DefaultHandler(message);
  if (alive) DispatchMouse(message);
}

LRESULT CALLBACK TWinControl::Procedure(HWND window, UINT number, WPARAM wparam, LPARAM lparam) {
  TWinControl* control = FindControl(window);
  if (!control && number == WM_NCCREATE) {
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    if (control) {
      control->handle_ = window;
      control->default_proc_ = DefWindowProcW;
      SetPropW(window, kControlProperty, control);
    }
  }
  if (!control) return DefWindowProcW(window, number, wparam, lparam);
  TMessage message{number, wparam, lparam};
  try {
    control->WndProc(message);
  } catch (...) {
    ReportCurrentException();
  }
  return message.Result;
}

void TWinControl::WndProc(TMessage& message) {
  if (IsMouseMessage(message.Msg)) {
    HandleMouse(message);
    return;
  }
  switch (message.Msg) {
    case WM_PAINT:
      if (default_proc_ != DefWindowProcW) {
        DefaultHandler(message);
      } else {
        PaintHandler(reinterpret_cast<HDC>(message.WParam));
      }
      return;
    case WM_PRINTCLIENT:
      PaintHandler(reinterpret_cast<HDC>(message.WParam));
      return;
    case WM_ERASEBKGND: {
      if (default_proc_ != DefWindowProcW) break;
      const HDC dc = reinterpret_cast<HDC>(message.WParam);
      const UniqueGdiObject brush(CreateSolidBrush(ColorToRGB(Color())));
      const RECT client = ClientRect().Win();
      ::FillRect(dc, &client, static_cast<HBRUSH>(brush.Get()));
      message.Result = 1;
      return;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(message.WParam) == handle_ && LOWORD(message.LParam) == HTCLIENT) {
        POINT cursor{};
        GetCursorPos(&cursor);
        TControl* under = ControlAtPos(ScreenToClient({cursor.x, cursor.y}), false);
        TCursor shape = under ? under->Cursor() : crDefault;
        if (shape == crDefault) shape = Cursor();
        if (shape != crDefault) {
          ::SetCursor(CursorHandle(shape));
          message.Result = TRUE;
          return;
        }
      }
      break;
    case WM_MOUSELEAVE:
      DefaultHandler(message);
      UpdateMouseControl();
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      HandleKey(message);
      return;
    case WM_SETFOCUS: {
      const TAliveGuard alive(*this);
      DefaultHandler(message);
      if (!alive) return;
      if (TForm* form = GetParentForm(this)) form->FocusChanged(this);
      return;
    }
    case WM_CONTEXTMENU: {
      POINT screen{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      if (screen.x == -1 && screen.y == -1) {
        const TPoint origin = ClientOrigin();
        screen = {origin.X, origin.Y};
      }
      TControl* under = ControlAtPos(ScreenToClient({screen.x, screen.y}), false);
      TControl* owner = under && under->PopupMenu() ? under : this;
      if (owner->PopupMenu()) {
        owner->PopupMenu()->Popup(screen.x, screen.y);
        message.Result = 1;
        return;
      }
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto& position = *reinterpret_cast<const WINDOWPOS*>(message.LParam);
      if (!(position.flags & SWP_NOSIZE) || !(position.flags & SWP_NOMOVE)) {
        RECT window{};
        GetWindowRect(handle_, &window);
        if (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD) {
          MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&window), 2);
        }
        if (window.left != Left() || window.top != Top() || window.right - window.left != Width() ||
            window.bottom - window.top != Height()) {
          const bool resized = window.right - window.left != Width() || window.bottom - window.top != Height();
          // The client size before the change, from the frame the window has.
          RECT frame{0, 0, 0, 0};
          AdjustWindowRectEx(&frame, GetWindowLongW(handle_, GWL_STYLE), FALSE, GetWindowLongW(handle_, GWL_EXSTYLE));
          const int old_width = Width() - (frame.right - frame.left);
          const int old_height = Height() - (frame.bottom - frame.top);
          left_ = window.left;
          top_ = window.top;
          width_ = window.right - window.left;
          height_ = window.bottom - window.top;
          if (resized) {
            AnchorChildren(old_width, old_height);
            AlignControls();
            if (Parent() && Align() != TAlign::alNone) RequestAlign();
            Resize();
          }
        }
      }
      DefaultHandler(message);
      return;
    }
    case WM_NCDESTROY:
      DefaultHandler(message);
      RemovePropW(handle_, kControlProperty);
      handle_ = nullptr;
      return;
    case CM_FOCUSCHANGED:
      Broadcast(message);
      message.Result = 0;
      return;
    case CM_FONTCHANGED:
    case CM_PARENTFONTCHANGED:
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED: {
      TControl::WndProc(message);
      const bool font = message.Msg == CM_FONTCHANGED || message.Msg == CM_PARENTFONTCHANGED;
      if (font && message.Msg == CM_FONTCHANGED && handle_ && default_proc_ != DefWindowProcW) {
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
      }
      if (message.Msg == CM_FONTCHANGED || message.Msg == CM_COLORCHANGED) {
        for (TControl* child : std::vector<TControl*>(controls_)) {
          if (font && child->ParentFont()) child->Perform(CM_PARENTFONTCHANGED);
          if (!font && child->ParentColor()) child->Perform(CM_PARENTCOLORCHANGED);
        }
      }
      return;
    }
    default:
      if (message.Msg >= CM_BASE && message.Msg < CM_BASE + 0x100) {
        TControl::WndProc(message);
        return;
      }
      break;
  }
  DefaultHandler(message);
}

TCustomControl::~TCustomControl() {
  canvas_.SetHandle(nullptr);
}

void TCustomControl::PaintWindow(HDC dc) {
  canvas_.SetHandle(dc);
  canvas_.Font().Assign(Font());
  struct Release {
    TCanvas& canvas;
    ~Release() { canvas.SetHandle(nullptr); }
  } release{canvas_};
  Paint();
}

}  // namespace quorvel
