// The records of the market server: records end with the byte 0x06, and their fields stand between "|" separators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr char kRecordEnd = '\x06';

// The field at `index`, counting from 0. The record ends at its first 0x06; one leading "|" is not a separator. A
// position past the last field gives the last field, and a negative one gives nothing.
std::string_view GetRecordField(std::string_view record, int index);

// The records of a text, each with its closing 0x06; a text that does not end with one is read as if it did, so its
// last record comes without it. A blank text has none.
std::vector<std::string_view> SplitRecords(std::string_view text);
// The same, for a text from a server: more than `max_records` records, or a record longer than `max_length` bytes with
// its 0x06, throws InputRefused, before anything is split.
std::vector<std::string_view> SplitRecordsBounded(std::string_view text, size_t max_records, size_t max_length);
// The record as it is kept: with its closing 0x06.
std::string WholeRecord(std::string_view record);

}  // namespace quorvel
