// Running the thread's messages: the modal loops and waiting code use these, and exceptions that a handler throws
// are shown to the trader.
#pragma once

#include <exception>
#include <string>

namespace quorvel {

// Waits for one message and dispatches it; false when the thread was asked to quit (the request stays queued, so
// the loops further out end too).
bool HandleMessage();
// Dispatches what is queued, without waiting.
void ProcessMessages();

// Set when WM_QUIT was seen: modal loops end with mrCancel.
bool Terminated();
void Terminate();

// The caption of the box that shows an error.
void SetExceptionTitle(const std::string& title);
// A message box with the error's text, owned by the active window.
void ShowException(const std::exception& error);
// From now on, exceptions that a handler throws are shown with ShowException.
void InstallExceptionDisplay();

}  // namespace quorvel
