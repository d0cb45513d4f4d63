/*
 * Keeps the waiting notices in two lines, each sorted by an arrival stamp, and hands out the older
 * of the two fronts. Because both stay sorted, Take compares just the fronts and PutBack finds its
 * spot by binary search.
 */
#include "windows/notice/notice_queue.h"

#include <algorithm>
#include <utility>

namespace quorvel {

TNoticeQueue::TAdded TNoticeQueue::Add(TNoticeRequest request) {
  TAdded added = TAdded::kAdded;
  if (request.KeepOpen && kept_.size() >= max_kept_) return TAdded::kRefused;
  if (!request.KeepOpen && closing_.size() >= max_closing_) {
    if (closing_.empty()) return TAdded::kRefused;
    closing_.pop_front();
    added = TAdded::kOldestPutOut;
  }
  request.Arrival = ++arrivals_;
  (request.KeepOpen ? kept_ : closing_).push_back(std::move(request));
  return added;
}

std::optional<TNoticeRequest> TNoticeQueue::Take() {
  if (Empty()) return std::nullopt;
  const bool kept_first = closing_.empty() || (!kept_.empty() && kept_.front().Arrival < closing_.front().Arrival);
  std::deque<TNoticeRequest>& line = kept_first ? kept_ : closing_;
  TNoticeRequest request = std::move(line.front());
  line.pop_front();
  return request;
}

void TNoticeQueue::PutBack(TNoticeRequest request) {
  std::deque<TNoticeRequest>& line = request.KeepOpen ? kept_ : closing_;
  // With 3, 5 and 7 waiting, a returned 4 lands before 5. The bounds are not checked here, so a
  // line may outgrow its limit.
  const auto later = std::ranges::upper_bound(line, request.Arrival, {}, &TNoticeRequest::Arrival);
  line.insert(later, std::move(request));
}

}  // namespace quorvel
