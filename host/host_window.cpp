#include "host/host_window.h"

#include <thread>

#include "base/encoding.h"
#include "base/text.h"
#include "platform/message_window.h"
#include "platform/system_error.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

constexpr wchar_t kClassName[] = L"QuorvelHostWindow";
constexpr const char* kTags[] = {"B", "I", "U", "/F", "RED", "GREEN", "BLUE", "YELLOW", "BLACK", "PURPLE", "/C"};

bool IsTag(std::string_view name) {
  if (name.starts_with('$')) return true;
  for (const char* tag : kTags) {
    if (SameText(name, tag)) return true;
  }
  return false;
}

void RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW window_class{sizeof(window_class)};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = ModuleInstance();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClassName;
    if (!RegisterClassExW(&window_class)) ThrowSystemError("RegisterClassEx");
    return true;
  }();
  (void)registered;
}

}  // namespace

std::string PlainText(std::string_view markup) {
  std::string plain;
  for (size_t i = 0; i < markup.size();) {
    // "<" and ">" are never the second byte of a Chinese character, so a tag can be found byte by byte.
    if (markup[i] == '<') {
      const size_t end = markup.find('>', i);
      if (end != std::string_view::npos) {
        const std::string_view name = markup.substr(i + 1, end - i - 1);
        if (SameText(name, "BR")) {
          plain += "\r\n";
          i = end + 1;
          continue;
        }
        if (IsTag(name)) {
          i = end + 1;
          continue;
        }
      }
    }
    plain += markup[i++];
  }
  return plain;
}

HostWindow::HostWindow(std::string title, bool unattended, std::function<void()> on_close)
    : title_(ToWide(title)), unattended_(unattended), on_close_(std::move(on_close)) {
  RegisterWindowClass();
  window_.Reset(CreateWindowExW(0, kClassName, title_.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 480,
                                200, nullptr, nullptr, ModuleInstance(), nullptr));
  if (!window_) ThrowSystemError("CreateWindow");
  // The title stands in the window too: without a window manager there is no caption to show it.
  const HWND title_label = CreateWindowExW(0, L"Static", title_.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER, 16, 16, 440,
                                           20, window_.Get(), nullptr, ModuleInstance(), nullptr);
  wait_text_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 16, 48, 440, 80, window_.Get(),
                               nullptr, ModuleInstance(), nullptr);
  for (const HWND label : {title_label, wait_text_}) {
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  }
  SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

HostWindow::~HostWindow() {
  SetWindowLongPtrW(window_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
}

LRESULT CALLBACK HostWindow::Procedure(HWND window, UINT number, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self->hook_) {
    try {
      LRESULT result = 0;
      if (self->hook_(number, wparam, lparam, result)) return result;
    } catch (...) {
      ReportCurrentException();
    }
  }
  if (number == WM_CLOSE) {
    // The quit request comes first, so that what the close handler starts knows that the program is ending: the
    // log-off goes out, but nobody waits for a server that may never answer.
    ShowWindow(window, SW_HIDE);
    PostQuitMessage(0);
    try {
      self->on_close_();
    } catch (...) {
      // The window goes all the same.
      ReportCurrentException();
    }
    return 0;
  }
  return DefWindowProcW(window, number, wparam, lparam);
}

void HostWindow::Show() {
  ShowWindow(window_.Get(), SW_SHOW);
  UpdateWindow(window_.Get());
}

void HostWindow::SetWaitText(std::string_view markup) {
  SetWindowTextW(wait_text_, ToWide(PlainText(markup)).c_str());
  if (markup.empty()) {
    wait_box_.Hide();
  } else if (!unattended_) {
    wait_box_.Show(markup);
  }
}

void HostWindow::ShowMessageBox(std::string_view markup, bool error) const {
  if (unattended_) return;
  // The box belongs to the window that the user works in, a module's modal window included, which waits meanwhile.
  HWND owner = GetActiveWindow();
  if (!owner && IsWindowVisible(window_.Get())) owner = window_.Get();
  ShowMarkupBox(owner, title_, markup, error);
}

void HostWindow::ShowNoticeBox(std::string_view markup) const {
  if (unattended_) return;
  std::thread([text = ToWide(PlainText(markup)), title = title_] {
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
  }).detach();
}

}  // namespace quorvel
