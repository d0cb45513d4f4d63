// Waiting on the user-interface thread without freezing it: the thread's messages are handled meanwhile, so windows
// stay responsive and the channels' deliveries, which come as messages, arrive during the wait.
#pragma once

#include <cstdint>
#include <functional>

namespace quorvel {

// True as soon as `done` is, false when the time runs out or the program is asked to quit: then at once, also when
// the request came before the wait, and it stays queued for the outer loop (QuitRequested of platform/message_pump.h
// tells the two apart).
bool PumpUntil(const std::function<bool()>& done, uint32_t timeout_ms);

}  // namespace quorvel
