#include "formats/market_state.h"

#include "base/delimited_text.h"
#include "formats/market_record.h"

namespace quorvel {

std::string TMarketStateList::MarketId(std::string_view record) {
  return UpperCase(GetDelimitedValue("MID", record, '\x01'));
}

void TMarketStateList::Merge(std::string_view body) {
  for (const std::string_view record : SplitRecords(body)) {
    const std::string id = MarketId(record);
    if (entries_.empty()) {
      entries_.push_back(WholeRecord(record));
      if (!id.empty()) index_.emplace(id, 0);
      continue;
    }
    if (id.empty()) continue;
    const auto [slot, added] = index_.try_emplace(id, entries_.size());
    if (added) {
      entries_.push_back(WholeRecord(record));
    } else {
      entries_[slot->second] = WholeRecord(record);
    }
  }
}

}  // namespace quorvel
