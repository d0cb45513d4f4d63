/*
 * Reads a request up to its blank line, counts it and then holds the connection until Release or
 * the limit. One mutex guards the counters and the released flag, and the condition variable wakes
 * the waiting answers.
 */
#include "support/slow_peer.h"

#include <chrono>

namespace quorvel {

SlowPeer::SlowPeer(TKind kind, uint32_t pause_ms, uint32_t limit_ms)
    : kind_(kind),
      pause_ms_(pause_ms),
      limit_ms_(limit_ms),
      peer_([this](uintptr_t connection) { Answer(connection); }) {}

SlowPeer::~SlowPeer() {
  // Wakes the answers first, so that ending the peer does not have to wait for their limit.
  Release();
}

std::string SlowPeer::Address(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(peer_.Port()) + path;
}

int SlowPeer::Requests() const {
  const std::scoped_lock lock(lock_);
  return requests_;
}

void SlowPeer::Release() {
  {
    const std::scoped_lock lock(lock_);
    released_ = true;
  }
  changed_.notify_all();
}

bool SlowPeer::NoneWaitedOut() const {
  const std::scoped_lock lock(lock_);
  return waited_out_ == 0;
}

void SlowPeer::Answer(uintptr_t connection) {
  std::string head;
  while (!head.ends_with("\r\n\r\n")) {
    const std::string byte = ScriptedPeer::Read(connection, 1);
    if (byte.empty()) return;
    head += byte;
  }
  // A body longer than ever comes, so that no byte of it ends the answer.
  const std::string body = "<p>" + std::string(99'997, 'x');
  if (kind_ == TKind::kTrickle) {
    ScriptedPeer::Write(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                        std::to_string(body.size()) + "\r\n\r\n");
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms_);
  std::unique_lock lock(lock_);
  ++requests_;
  // After Release the loop is never entered, so a late request is counted but gets no body.
  for (size_t sent = 0; !released_;) {
    if (std::chrono::steady_clock::now() >= end) {
      ++waited_out_;
      return;
    }
    if (kind_ == TKind::kTrickle && sent < body.size()) {
      // Unlocked while writing, so that a slow send does not block Release or the counters.
      lock.unlock();
      ScriptedPeer::Write(connection, body.substr(sent++, 1));
      lock.lock();
    }
    // Sleeps for one pause at most and never past the limit; an early wake only sends the next
    // byte sooner.
    changed_.wait_until(lock, std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(pause_ms_)));
  }
}

}  // namespace quorvel
