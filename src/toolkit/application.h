// The application object that the windows of the process belong to. The library makes one of its own; a module that
// runs inside a host adopts the host's while it is loaded, and puts its own back before it goes.
//
// It runs the thread's messages for the modal loops, knows the program's title and icon, and shows the exceptions
// that handlers throw (once InstallExceptionDisplay of message_loop.h has routed them here). Its operations are
// virtual, so that a module that adopted the host's object works with the host's state.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/win32.h"

namespace quorvel {

class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  virtual ~TApplication() = default;

  // The caption of message boxes; the program file's name until set.
  virtual std::string Title();
  virtual void SetTitle(const std::string& title);
  // The program's first icon resource, or null; the application keeps it.
  virtual HICON Icon();
  virtual void SetIcon(HICON icon);

  // Waits for one message and dispatches it; false when the thread was asked to quit (the request stays queued, so
  // the loops further out end too), at once once the application is terminating.
  virtual bool HandleMessage();
  // Dispatches what is queued, without waiting.
  virtual void ProcessMessages();
  // Asks the thread's loops to end; modal loops end with mrCancel.
  virtual void Terminate();
  // Whether the application is ending: a loop of this application met the quit request, or the request waits in the
  // queue (a loop that is not the application's may have met it and put it back). Once true, it stays true.
  bool Terminated();

  // An exception that a handler threw: OnException when set, else a message box with the error's text.
  virtual void HandleException(const std::exception& error);
  virtual void ShowException(const std::exception& error);
  std::function<void(const std::exception& error)> OnException;

 private:
  bool Dispatch(MSG& message);

  bool terminated_ = false;
  bool title_set_ = false;
  std::string title_;
  bool icon_loaded_ = false;
  HICON icon_ = nullptr;
};

// The current application object: the library's own until SetApplication replaces it.
TApplication& Application();
// The object must outlive its time as the current one.
void SetApplication(TApplication& application);

}  // namespace quorvel
