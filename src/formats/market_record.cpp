#include "formats/market_record.h"

#include <algorithm>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {

std::string_view GetRecordField(std::string_view record, int index) {
  std::string_view field;
  size_t position = 0;
  const auto ends_here = [&] { return position >= record.size() || record[position] == kRecordEnd; };
  for (int i = 0; i <= index && !ends_here(); ++i) {
    if (record[position] == '|') ++position;
    const size_t start = position;
    while (!ends_here() && record[position] != '|') position += CharLength(record, position);
    field = record.substr(start, position - start);
  }
  return field;
}

std::vector<std::string_view> SplitRecords(std::string_view text) {
  std::vector<std::string_view> records;
  if (IsBlankText(text)) return records;
  records.reserve(std::ranges::count(text, kRecordEnd) + 1);
  while (!text.empty()) {
    // 0x06 is never the second byte of a character, so a plain search is safe.
    const size_t end = text.find(kRecordEnd);
    const size_t length = end == std::string_view::npos ? text.size() : end + 1;
    records.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return records;
}

std::vector<std::string_view> SplitRecordsBounded(std::string_view text, size_t max_records, size_t max_length) {
  if (IsBlankText(text)) return {};
  size_t count = 0;
  for (size_t start = 0; start < text.size(); ++count) {
    if (count == max_records) throw InputRefused(FormatText("记录超过%s条", {std::to_string(max_records)}));
    const size_t end = text.find(kRecordEnd, start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (next - start > max_length) throw InputRefused("一条记录超过" + SizeText(max_length));
    start = next;
  }
  return SplitRecords(text);
}

std::string WholeRecord(std::string_view record) {
  std::string whole(record);
  if (whole.empty() || whole.back() != kRecordEnd) whole.push_back(kRecordEnd);
  return whole;
}

}  // namespace quorvel
