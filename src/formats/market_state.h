// The merged market states: the latest state record of each market, found by its "MID" in any letter case.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text.h"

namespace quorvel {

// A state record is a list of Name=Value fields separated by 0x01, closed by 0x06.
class TMarketStateList {
 public:
  // Merges the records of a body: the first record of an empty list is taken as it is; after that a record without a
  // "MID" is dropped, and one with a known "MID" takes the place of that market's record. A body with a record longer
  // than kMaxMarketStateRecord throws InputRefused and changes nothing; one whose new markets would take the list
  // past kMaxMarkets throws it too, and releases the list (formats/input_bounds.h).
  void Merge(std::string_view body);
  // What the host shows: every record followed by CR LF, in the order the markets came.
  std::string Text() const { return JoinLines(entries_); }
  const TStringList& Entries() const { return entries_; }

 private:
  static std::string MarketId(std::string_view record);
  // Throws InputRefused for records that cannot be taken.
  void Check(const std::vector<std::string_view>& records);

  TStringList entries_;
  std::unordered_map<std::string, size_t> index_;  // Upper-cased "MID" to the first entry that has it.
};

}  // namespace quorvel
