#include "platform/message_window.h"

#include <atomic>

#include "base/error.h"
#include "platform/system_error.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

void ReportToDebugger(const std::exception& error) {
  WriteDebugText(error.what());
}

constinit std::atomic<ExceptionReporter> exception_reporter = ReportToDebugger;

}  // namespace

void SetExceptionReporter(ExceptionReporter reporter) {
  exception_reporter = reporter ? reporter : ReportToDebugger;
}

void ReportCurrentException() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& error) {
      exception_reporter.load()(error);
    } catch (...) {
      exception_reporter.load()(Error("未知错误"));
    }
  } catch (...) {
    // The reporter itself failed, and there is nobody left to tell.
  }
}

// The window is of a system class with our procedure put in, so no class of ours can outlive an unloaded library.
MessageWindow::MessageWindow(Handler handler)
    : handler_(std::make_shared<Handler>(std::move(handler))),
      window_(CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr)) {
  if (!window_) ThrowSystemError("CreateWindow");
  SetWindowLongPtrW(Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
}

// Only its own thread can destroy a window. From any other, this at least leaves it without a way back into our code.
MessageWindow::~MessageWindow() {
  SetWindowLongPtrW(Handle(), GWLP_WNDPROC, static_cast<LONG_PTR>(GetClassLongPtrW(Handle(), GCLP_WNDPROC)));
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT number, WPARAM wparam, LPARAM lparam) {
  if (number < WM_USER && number != WM_TIMER) return DefWindowProcW(window, number, wparam, lparam);
  // The copy keeps the handler alive if it destroys the window.
  const auto handler = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))->handler_;
  TMessage message{number, wparam, lparam};
  try {
    (*handler)(message);
  } catch (...) {
    ReportCurrentException();
  }
  return message.Result;
}

}  // namespace quorvel
