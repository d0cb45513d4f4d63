// Work that grows with the files it reads, done on a worker thread while the user-interface thread goes on handling
// its messages, so that the host's windows answer however long the work takes.
#pragma once

#include <atomic>
#include <functional>

namespace quorvel {

// Runs the job on a worker and waits for it in steps of 50 ms, handling this thread's messages after each. True once
// the job has ended; what it threw is thrown here. False when the application ends first: the job is then asked to
// stop through its flag and ends alone, so it must own what it works on.
bool RunWhileAnswering(std::function<void(const std::atomic<bool>& stop)> job);

}  // namespace quorvel
