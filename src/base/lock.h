// A lock that its owning thread may enter again.
#pragma once

#include <mutex>

namespace quorvel {

class TLock {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  // True when the lock was entered without waiting.
  [[nodiscard]] bool TryEnter() { return mutex_.try_lock(); }

  // The names that std::scoped_lock and std::unique_lock call.
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace quorvel
