// Handles the messages waiting for this thread, as a long task does between its steps so that windows stay alive.
#pragma once

namespace quorvel {

// Returns when the queue is empty. A quit message is put back for the loop that owns it, and ends the pumping.
void PumpMessages();

}  // namespace quorvel
