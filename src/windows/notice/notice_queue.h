// The notices that wait for a place on the screen, first come first shown. Those that close by themselves are
// bounded: a new one past the bound puts the oldest of them out, unseen, since it would only be shown late. Those
// that stay until the trader closes them are never put out; past a bound of their own a new one is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace quorvel {

struct TNoticeRequest {
  std::string Text;
  std::string Title;
  bool KeepOpen = false;
  std::function<void()> OnMore;
  // Given by the queue: the order of arrival.
  uint64_t Arrival = 0;
};

class TNoticeQueue {
 public:
  enum class TAdded : uint8_t { kAdded, kOldestPutOut, kRefused };

  TNoticeQueue(size_t max_closing, size_t max_kept) : max_closing_(max_closing), max_kept_(max_kept) {}

  TAdded Add(TNoticeRequest request);
  // The one that came first, or none.
  std::optional<TNoticeRequest> Take();
  // Gives one that was taken its turn back, before all that came after it.
  void PutBack(TNoticeRequest request);

  bool Empty() const { return closing_.empty() && kept_.empty(); }
  size_t Size() const { return closing_.size() + kept_.size(); }

 private:
  size_t max_closing_;
  size_t max_kept_;
  // Apart by kind, so that the oldest one that closes by itself is at hand; merged by arrival when taken.
  std::deque<TNoticeRequest> closing_;
  std::deque<TNoticeRequest> kept_;
  uint64_t arrivals_ = 0;
};

}  // namespace quorvel
