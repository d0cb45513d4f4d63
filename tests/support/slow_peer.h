// A web server that never finishes its answer, for the tests that show that nobody waits for one: it sends nothing,
// or the headers at once and then the body a byte at a time, until the test lets it go. Its limit only bounds a broken
// test; a connection that reaches it is what a waiting client would have made.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "support/loopback.h"

namespace quorvel {

class SlowPeer {
 public:
  enum class TKind : uint8_t { kSilent, kTrickle };

  explicit SlowPeer(TKind kind, uint32_t pause_ms = 100, uint32_t limit_ms = 5'000);
  ~SlowPeer();

  std::string Address(const std::string& path = "/") const;
  // How many requests have come in so far.
  int Requests() const;
  // Ends every answer, and those to come, at once.
  void Release();
  // No answer ran to the limit: everybody who asked went on without waiting for it.
  bool NoneWaitedOut() const;

 private:
  void Answer(uintptr_t connection);

  const TKind kind_;
  const uint32_t pause_ms_;
  const uint32_t limit_ms_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool released_ = false;
  int requests_ = 0;
  int waited_out_ = 0;
  // Last, so that it goes first and its scripts end before the members they use.
  ScriptedPeer peer_;
};

}  // namespace quorvel
