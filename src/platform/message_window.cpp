#include "platform/message_window.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/scope_exit.h"
#include "platform/system_error.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

void ReportToDebugger(const std::exception& error) {
  WriteDebugText(error.what());
}

constinit std::atomic<ExceptionReporter> exception_reporter = ReportToDebugger;

// A reporter that shows a box runs a message loop of its own, in which the same handler can fail again: a timer's
// next tick, a paint of what the box uncovered. Each such failure would open a box over the last until the stack ran
// out, so a text that is being reported on this thread is not reported again meanwhile.
void Report(const std::exception& error) {
  thread_local std::vector<std::string> reporting;
  std::string text = error.what();
  if (std::find(reporting.begin(), reporting.end(), text) != reporting.end()) return;
  reporting.push_back(std::move(text));
  const ScopeExit done([] { reporting.pop_back(); });
  exception_reporter.load()(error);
}

}  // namespace

void SetExceptionReporter(ExceptionReporter reporter) {
  exception_reporter = reporter ? reporter : ReportToDebugger;
}

void ReportCurrentException() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& error) {
      Report(error);
    } catch (...) {
      Report(Error("未知错误"));
    }
  } catch (...) {
    // The reporter itself failed, and there is nobody left to tell.
  }
}

std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "未知错误";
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
