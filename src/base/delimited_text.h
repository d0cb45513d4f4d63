// Lists of name=value lines, and texts whose items, fields or records stand between separator characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"

namespace quorvel {

// What stands before and after the first "=". Both are empty for a line without one.
std::string_view LineName(std::string_view line);
std::string_view LineValue(std::string_view line);
// The value of the first line with this name, in any letter case.
std::optional<std::string> FindValue(const TStringList& lines, std::string_view name);

// Splits at the delimiter and also at blanks and control characters; empty items are dropped. An item that begins
// with a double quotation mark runs to the closing one and may hold any of them, and "" inside it stands for ".
TStringList SplitDelimited(std::string_view text, char delimiter);

// Every piece between separators followed by `line_break`. A zero byte ends the text, and a blank text gives nothing.
std::string SplitToLines(std::string_view text, char separator, std::string_view line_break);

// The trimmed value of the first name=value piece with this name; empty when there is none.
std::string GetDelimitedValue(std::string_view name, std::string_view text, char separator);

// A table in a text: the first record holds the field names, and each later one a row of values.
class TAnalyzeFormatString {
 public:
  TAnalyzeFormatString(char field_separator, char record_separator)
      : field_separator_(field_separator), record_separator_(record_separator) {}

  void Clear();
  // False when the text has no row. A blank text leaves the last table in place.
  bool Parse(std::string_view text);

  const TStringList& Names() const { return names_; }
  int RecordCount() const { return static_cast<int>(records_.size()); }
  // The row as name=value pieces, each followed by the field separator; empty for a row that does not exist.
  std::string GetRecord(int index) const;

 private:
  char field_separator_;
  char record_separator_;
  TStringList names_;
  TStringList records_;
};

}  // namespace quorvel
