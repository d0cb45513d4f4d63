#include "toolkit/message_loop.h"

#include "platform/message_window.h"
#include "toolkit/application.h"

namespace quorvel {

bool HandleMessage() {
  return Application().HandleMessage();
}

void ProcessMessages() {
  Application().ProcessMessages();
}

bool Terminated() {
  return Application().Terminated();
}

void Terminate() {
  Application().Terminate();
}

void InstallExceptionDisplay() {
  SetExceptionReporter([](const std::exception& error) { Application().HandleException(error); });
}

}  // namespace quorvel
