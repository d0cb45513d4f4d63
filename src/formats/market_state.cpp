#include "formats/market_state.h"

#include <unordered_set>
#include "base/delimited_text.h"

#include "base/error.h"
#include "formats/input_bounds.h"
#include "formats/market_record.h"

namespace quorvel {

std::string TMarketStateList::MarketId(std::string_view record) {
  return UpperCase(GetDelimitedValue("MID", record, '\x01'));
}

void TMarketStateList::Check(const std::vector<std::string_view>& records) {
  size_t count = entries_.size();
  std::unordered_set<std::string> ids;
  for (const std::string_view record : records) {
    std::string id = MarketId(record);
    // The first record of an empty list joins it whatever it holds.
    const bool first = count == 0;
    if (!first && (id.empty() || index_.contains(id) || ids.contains(id))) continue;
    if (!id.empty()) ids.insert(std::move(id));
    if (++count > kMaxMarkets) {
      TStringList().swap(entries_);
      decltype(index_)().swap(index_);
      throw InputRefused(FormatText("市场超过%s个,已释放市场状态", {std::to_string(kMaxMarkets)}));
    }
  }
}

void TMarketStateList::Merge(std::string_view body) {
  const std::vector<std::string_view> records =
      SplitRecordsBounded(body, kMaxMarketStateRecords, kMaxMarketStateRecord);
  Check(records);
  for (const std::string_view record : records) {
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
