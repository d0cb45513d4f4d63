// The tables of the ".Dat" block files: a block holds one table, with typed columns and rows of values that arrive
// as texts, and each column's kind turns its texts into values and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "base/text_index.h"

namespace quorvel {

// The kinds of columns and their codes in a block.
enum class TFieldKind : uint8_t {
  kString = 1,
  kSmallint = 2,
  kInteger = 3,
  kWord = 4,
  kBoolean = 5,
  kFloat = 6,
  kCurrency = 7,
  kBcd = 8,
  kDate = 9,
  kTime = 10,
  kDateTime = 11,
  kBytes = 12,
  kVarBytes = 13,
  kAutoInc = 14,
  kBlob = 15,
  kMemo = 16,
  kGraphic = 17,
  kFmtMemo = 18,
  kParadoxOle = 19,
  kDBaseOle = 20,
  kTypedBinary = 21,
  kFixedChar = 23,
  kWideString = 24,
  kLargeint = 25,
  kAdt = 26,
  kArray = 27,
  kReference = 28,
  kDataSet = 29,
  kOraBlob = 30,
  kOraClob = 31,
  kVariant = 32,
  kInterface = 33,
  kIDispatch = 34,
  kGuid = 35,
  kTimeStamp = 36,
  kFmtBcd = 37,
};

// The kind of a code, or nothing for the codes that name none (0, 22 and those above 37).
std::optional<TFieldKind> FieldKindOfCode(uint8_t code);

struct TFieldDef {
  std::string Name;
  TFieldKind Kind = TFieldKind::kString;
  // The size of a string column, the precision of a floating-point or decimal one; nothing for the others.
  uint16_t Size = 0;
};

// Decimals keep their digits as a text, so that none is lost.
using TFieldValue = std::variant<std::monostate, int64_t, double, bool, TDateTime, std::string>;

// Throws an Error when the column's kind rejects the text. An empty text is always accepted, as no value.
TFieldValue ValueFromText(const TFieldDef& field, std::string_view text);
// What a reader sees of a value: no value reads as an empty text.
std::string TextOfValue(TFieldKind kind, const TFieldValue& value);

class TMemDataSetEx {
 public:
  // Ends every name and value in a block.
  static constexpr char kSeparator = '\x08';
  static constexpr size_t kHeadSize = 33;

  char Separator() const { return kSeparator; }

  // Builds the table anew from a block. Throws an Error when the block is damaged or a value is rejected; the rows
  // before the damage stay, and the row it falls in is left out.
  void LoadBlock(std::string_view block);
  // The table name at the start of a block, or nothing when the block is too short to have a head.
  static std::optional<std::string> BlockName(std::string_view block);
  // How many values the block's head says it holds: rows times columns.
  static size_t BlockValues(std::string_view block);
  size_t ValueCount() const { return cells_.size(); }

  // The text from `position` up to the next separator. True and `position` past the separator when there is one;
  // otherwise false, and `token` and `position` stay as they were.
  static bool ReadToken(std::string_view text, size_t& position, std::string_view& token);

  // A table is open once its columns are known.
  bool IsOpen() const { return open_; }
  const std::vector<TFieldDef>& Fields() const { return fields_; }
  // The column of that name in any letter case.
  std::optional<size_t> FieldIndex(std::string_view name) const;
  size_t RowCount() const { return row_count_; }

  const TFieldValue& Value(size_t row, size_t field) const { return cells_[row * fields_.size() + field]; }
  std::string Text(size_t row, size_t field) const { return TextOfValue(fields_[field].Kind, Value(row, field)); }
  // The first row whose column reads exactly as `text`. Each column is indexed when it is first searched; the index
  // is not locked.
  std::optional<size_t> FindRow(size_t field, std::string_view text) const;

 private:
  void Reset();

  std::vector<TFieldDef> fields_;
  std::vector<TFieldValue> cells_;  // Row after row.
  size_t row_count_ = 0;
  bool open_ = false;
  mutable std::unordered_map<size_t, TTextIndex> row_index_;  // By column.
};

}  // namespace quorvel
