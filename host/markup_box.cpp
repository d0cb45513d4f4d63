#include "host/markup_box.h"

#include <functional>
#include <memory>

#include "base/encoding.h"
#include "controls/markup.h"
#include "platform/message_window.h"
#include "platform/system_error.h"
#include "platform/this_module.h"
#include "toolkit/canvas.h"

namespace quorvel {

// What a markup window draws; its window's user data points here.
struct MarkupPane {
  std::string Markup;
  bool Error = false;
  bool Buttons = true;
  bool Closed = false;
  std::function<void()> OnClose;
};

namespace {

constexpr wchar_t kMarkupClass[] = L"QuorvelHostMarkup";
constexpr int kMargin = 16;
constexpr int kTextWidth = 320;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kOkId = 1;

// The height that the text takes at the pane's width.
int TextHeight(HWND window, std::string_view markup) {
  TWindowCanvas canvas(window);
  canvas.Font().SetName("宋体");
  canvas.Font().SetHeight(-12);
  TRect rect{0, 0, kTextWidth, 0};
  canvas.DrawText(StripMarkup(markup), rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return std::max(rect.Height(), 16);
}

void Paint(HWND window, const MarkupPane& pane) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Brush().SetColor(clWhite);
  canvas.FillRect({0, 0, client.right, client.bottom});
  canvas.Brush().SetColor(pane.Error ? 0x3C3CD0 : 0xB4783C);
  canvas.FillRect({0, 0, 4, client.bottom});
  if (pane.Buttons) {
    canvas.Brush().SetColor(0xF2EEEA);
    canvas.FillRect({0, client.bottom - kButtonHeight - 2 * 10, client.right, client.bottom});
  }
  canvas.Brush().SetColor(clWhite);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.Font().SetName("宋体");
  canvas.Font().SetHeight(-12);
  canvas.Font().SetColor(clBlack);
  DrawMarkupText(canvas, pane.Markup, {kMargin, kMargin, kMargin + kTextWidth, client.bottom}, 4);
  canvas.SetHandle(nullptr);
  EndPaint(window, &paint);
}

LRESULT CALLBACK Procedure(HWND window, UINT number, WPARAM wparam, LPARAM lparam) {
  auto* pane = reinterpret_cast<MarkupPane*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  try {
    switch (number) {
      case WM_PAINT:
        if (pane) {
          Paint(window, *pane);
          return 0;
        }
        break;
      case WM_ERASEBKGND:
        return 1;
      case WM_COMMAND:
        if (LOWORD(wparam) == kOkId || LOWORD(wparam) == IDCANCEL) {
          if (pane) pane->Closed = true;
          return 0;
        }
        break;
      case WM_CLOSE:
        if (pane) {
          pane->Closed = true;
          if (pane->OnClose) pane->OnClose();
        }
        return 0;
      default:
        break;
    }
  } catch (...) {
    ReportCurrentException();
  }
  return DefWindowProcW(window, number, wparam, lparam);
}

void RegisterMarkupClass() {
  static const bool registered = [] {
    WNDCLASSEXW window_class{sizeof(window_class)};
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = ModuleInstance();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kMarkupClass;
    if (!RegisterClassExW(&window_class)) ThrowSystemError("RegisterClassEx");
    return true;
  }();
  (void)registered;
}

// A window of the client size, centred on the screen.
HWND MakeWindow(HWND owner, const std::wstring& title, DWORD style, DWORD ex_style, int width, int height) {
  RegisterMarkupClass();
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const int outer_width = frame.right - frame.left;
  const int outer_height = frame.bottom - frame.top;
  const HWND window =
      CreateWindowExW(ex_style, kMarkupClass, title.c_str(), style, (GetSystemMetrics(SM_CXSCREEN) - outer_width) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - outer_height) / 2, outer_width, outer_height, owner, nullptr,
                      ModuleInstance(), nullptr);
  if (!window) ThrowSystemError("CreateWindow");
  return window;
}

}  // namespace

void ShowMarkupBox(HWND owner, const std::wstring& title, std::string_view markup, bool error) {
  MarkupPane pane{std::string(markup), error, true, false};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  UniqueWindow window(MakeWindow(owner, title, style, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, 0, 0));
  const int text_height = TextHeight(window.Get(), markup);
  const int width = kTextWidth + 2 * kMargin;
  const int height = kMargin + text_height + kMargin + kButtonHeight + 20;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  SetWindowPos(window.Get(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER);
  const HWND ok =
      CreateWindowExW(0, L"Button", L"确定", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                      width - kMargin - kButtonWidth, height - kButtonHeight - 10, kButtonWidth, kButtonHeight,
                      window.Get(), reinterpret_cast<HMENU>(kOkId), ModuleInstance(), nullptr);
  SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SetWindowLongPtrW(window.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pane));

  const bool owner_enabled = owner && IsWindowEnabled(owner);
  if (owner_enabled) EnableWindow(owner, FALSE);
  ShowWindow(window.Get(), SW_SHOW);
  SetForegroundWindow(window.Get());
  SetFocus(ok);
  MSG message;
  while (!pane.Closed && GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Enter and Esc close the box as a dialog's keys would.
    if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) &&
        (message.hwnd == window.Get() || IsChild(window.Get(), message.hwnd))) {
      pane.Closed = true;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (owner_enabled) EnableWindow(owner, TRUE);
  SetWindowLongPtrW(window.Get(), GWLP_USERDATA, 0);
  // A quit request that ended the loop belongs to the loop outside.
  if (!pane.Closed) PostQuitMessage(0);
}

WaitBox::WaitBox(std::function<void()> on_close) : pane_(std::make_unique<MarkupPane>()) {
  pane_->Buttons = false;
  pane_->OnClose = std::move(on_close);
}

WaitBox::~WaitBox() {
  if (window_) SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
}

void WaitBox::Show(std::string_view markup) {
  if (!window_) {
    window_.Reset(MakeWindow(nullptr, L"请稍候", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                             kTextWidth + 2 * kMargin, 56));
    SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pane_.get()));
  }
  pane_->Markup = markup;
  InvalidateRect(window_.Get(), nullptr, TRUE);
  ShowWindow(window_.Get(), SW_SHOWNOACTIVATE);
  UpdateWindow(window_.Get());
}

void WaitBox::Hide() {
  if (window_) ShowWindow(window_.Get(), SW_HIDE);
}

bool WaitBox::Visible() const {
  return window_ && IsWindowVisible(window_.Get());
}

}  // namespace quorvel
