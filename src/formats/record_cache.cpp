#include "formats/record_cache.h"

#include "base/delimited_text.h"
#include "formats/market_record.h"

namespace quorvel {

void TRecordCache::Parse(int key_index, std::string_view text) {
  for (const std::string_view record : SplitRecords(text)) Store(GetRecordField(record, key_index), record);
}

void TRecordCache::ParseByName(std::string_view name, std::string_view text, char delimiter) {
  for (const std::string_view record : SplitRecords(text)) {
    const auto key = FindValue(SplitDelimited(TrimView(record), delimiter), name);
    if (key) Store(*key, record);
  }
}

void TRecordCache::Store(std::string_view key, std::string_view record, int32_t tag) {
  if (key.empty()) return;
  auto [slot, added] = index_.try_emplace(std::string(key), nullptr);
  if (added) {
    entries_.push_back(std::make_unique<TCacheEntry>());
    slot->second = entries_.back().get();
    slot->second->Key = key;
  }
  slot->second->RecordText = WholeRecord(record);
  slot->second->Tag = tag;
}

void TRecordCache::Clear() {
  index_.clear();
  entries_.clear();
}

const TCacheEntry* TRecordCache::Find(std::string_view key) const {
  const auto found = index_.find(std::string(key));
  return found == index_.end() ? nullptr : found->second;
}

}  // namespace quorvel
