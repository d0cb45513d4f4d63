// The thread's messages through the current application object, for the modal loops and waiting code.
#pragma once

#include <exception>

namespace quorvel {

// Application().HandleMessage(), ProcessMessages(), Terminated() and Terminate().
bool HandleMessage();
void ProcessMessages();
bool Terminated();
void Terminate();

// From now on, exceptions that a handler throws go to the current application's HandleException.
void InstallExceptionDisplay();

}  // namespace quorvel
