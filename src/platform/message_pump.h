// Lets the thread's windows handle what waits in its queue while the thread itself waits for something else.
#pragma once

#include "platform/win32.h"

namespace quorvel {

// Translates and dispatches a message taken from the queue. A quit message is not dispatched: it is put back for
// the loop that owns it, and the answer is false.
bool DispatchThreadMessage(MSG& message);

// Handles every message that is waiting. False when the application is ending: a quit message was in the queue,
// and it is put back for the loop that owns it.
bool ProcessPendingMessages();

// Whether a quit message waits in the thread's queue. Nothing is taken from the queue and nothing is dispatched, sent
// messages included, so that a loop can ask at any time whether the application is ending.
bool QuitRequested();

}  // namespace quorvel
