#include "windows/notice/notice_queue.h"

#include <utility>

namespace quorvel {

TNoticeQueue::TAdded TNoticeQueue::Add(TNoticeRequest request) {
  std::deque<TEntry>& line = request.KeepOpen ? kept_ : closing_;
  TAdded added = TAdded::kAdded;
  if (request.KeepOpen && kept_.size() >= max_kept_) return TAdded::kRefused;
  if (!request.KeepOpen && closing_.size() >= max_closing_) {
    if (closing_.empty()) return TAdded::kRefused;
    closing_.pop_front();
    added = TAdded::kOldestPutOut;
  }
  line.push_back({++arrivals_, std::move(request)});
  return added;
}

std::optional<TNoticeRequest> TNoticeQueue::Take() {
  if (Empty()) return std::nullopt;
  const bool kept_first = closing_.empty() || (!kept_.empty() && kept_.front().Arrival < closing_.front().Arrival);
  std::deque<TEntry>& line = kept_first ? kept_ : closing_;
  taken_ = line.front().Arrival;
  TNoticeRequest request = std::move(line.front().Request);
  line.pop_front();
  return request;
}

void TNoticeQueue::PutBack(TNoticeRequest request) {
  std::deque<TEntry>& line = request.KeepOpen ? kept_ : closing_;
  line.push_front({taken_, std::move(request)});
}

}  // namespace quorvel
