#include "base/delimited_text.h"

#include <iterator>

namespace quorvel {
namespace {

constexpr size_t kNone = std::string_view::npos;

TStringList SplitPieces(std::string_view text, char separator) {
  return SplitLines(SplitToLines(text, separator, "\r\n"));
}

// Reads the quoted item that starts at `position`, and moves past it.
std::string ReadQuoted(std::string_view text, size_t& position) {
  std::string item;
  for (++position; position < text.size(); ++position) {
    if (text[position] == '"') {
      ++position;
      if (position == text.size() || text[position] != '"') break;
    }
    item.push_back(text[position]);
  }
  return item;
}

}  // namespace

std::string_view LineName(std::string_view line) {
  const size_t sign = line.find('=');
  return sign == kNone ? std::string_view() : line.substr(0, sign);
}

std::string_view LineValue(std::string_view line) {
  const size_t sign = line.find('=');
  return sign == kNone ? std::string_view() : line.substr(sign + 1);
}

std::optional<std::string> FindValue(const TStringList& lines, std::string_view name) {
  for (const std::string& line : lines) {
    if (line.find('=') != kNone && SameText(LineName(line), name)) return std::string(LineValue(line));
  }
  return std::nullopt;
}

TStringList SplitDelimited(std::string_view text, char delimiter) {
  const auto separates = [&](size_t position) { return text[position] == delimiter || IsBlankChar(text[position]); };
  TStringList items;
  for (size_t position = 0; position < text.size();) {
    if (separates(position)) {
      ++position;
    } else if (text[position] == '"') {
      if (std::string item = ReadQuoted(text, position); !item.empty()) items.push_back(std::move(item));
    } else {
      const size_t start = position;
      while (position < text.size() && !separates(position)) position += CharLength(text, position);
      items.emplace_back(text.substr(start, position - start));
    }
  }
  return items;
}

std::string SplitToLines(std::string_view text, char separator, std::string_view line_break) {
  std::string lines;
  if (IsBlankText(text)) return lines;
  for (const std::string_view piece : Split(CutAtNul(text), separator)) lines.append(piece).append(line_break);
  return lines;
}

std::string GetDelimitedValue(std::string_view name, std::string_view text, char separator) {
  if (IsBlankText(name)) return {};
  return Trim(FindValue(SplitPieces(text, separator), TrimView(name)).value_or(""));
}

void TAnalyzeFormatString::Clear() {
  // Released, not only cleared: a table of a server's that was long keeps no room after it.
  TStringList().swap(names_);
  TStringList().swap(records_);
}

bool TAnalyzeFormatString::Parse(std::string_view text) {
  if (IsBlankText(text)) return false;
  Clear();
  TStringList lines = SplitPieces(text, record_separator_);
  if (lines.size() < 2) return false;
  names_ = SplitDelimited(lines.front(), field_separator_);
  records_.assign(std::make_move_iterator(lines.begin() + 1), std::make_move_iterator(lines.end()));
  return true;
}

std::string TAnalyzeFormatString::GetRecord(int index) const {
  std::string record;
  if (index < 0 || index >= RecordCount()) return record;
  const TStringList values = SplitPieces(records_[index], field_separator_);
  for (size_t i = 0; i < names_.size(); ++i) {
    record.append(TrimView(names_[i])).push_back('=');
    if (i < values.size()) record.append(TrimView(values[i]));
    record.push_back(field_separator_);
  }
  return record;
}

}  // namespace quorvel
