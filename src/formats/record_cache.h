// The keyed record caches of the market data: the latest record of each key, in the order the keys first came.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/pointer_list.h"

namespace quorvel {

struct TCacheEntry {
  std::string Key;
  std::string RecordText;  // The whole record, with its closing 0x06.
  int32_t Tag = 0;
};

// Not locked: its owner keeps it under a lock of its own.
class TRecordCache {
 public:
  // Keys each record of the text by its field at `key_index`.
  void Parse(int key_index, std::string_view text);
  // Keys each record by the value of its item `name`, the record read as a list delimited by `delimiter`.
  void ParseByName(std::string_view name, std::string_view text, char delimiter);
  // An empty key stores nothing.
  void Store(std::string_view key, std::string_view record, int32_t tag = 0);
  void Clear();

  const TPointerList<TCacheEntry>& Entries() const { return entries_; }
  const TCacheEntry* Find(std::string_view key) const;

 private:
  TPointerList<TCacheEntry> entries_;
  std::unordered_map<std::string, TCacheEntry*> index_;
};

}  // namespace quorvel
