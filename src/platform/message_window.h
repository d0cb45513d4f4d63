// A hidden window that hands its messages to a function.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/unique_handle.h"

namespace quorvel {

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// No exception may cross a window procedure, so those of a handler go to this reporter, which is called while the
// exception is being handled. Without one they go to the debugger.
using ExceptionReporter = void (*)(const std::exception& error);
void SetExceptionReporter(ExceptionReporter reporter);
// Hands the exception that is being handled to the reporter. Never throws. An exception whose text is being reported
// on the same thread at the time (the reporter's box turns the messages) is dropped.
void ReportCurrentException() noexcept;
// The text of the exception that is being handled; "未知错误" for one that is no std::exception.
std::string CurrentExceptionText();

// It belongs to the thread that made it. The handler gets timer messages and everything from WM_USER up, and may
// destroy the window.
class MessageWindow {
 public:
  using Handler = std::function<void(TMessage&)>;

  explicit MessageWindow(Handler handler);
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;
  ~MessageWindow();

  HWND Handle() const { return window_.Get(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT number, WPARAM wparam, LPARAM lparam);

  std::shared_ptr<Handler> handler_;
  UniqueWindow window_;
};

}  // namespace quorvel
