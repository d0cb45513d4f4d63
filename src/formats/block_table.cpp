/*
 * Reads a binary block into a typed table in memory and finds its rows by the text of a field. A
 * block has a fixed head with name, row count and field count, then the field definitions, then
 * the values as separated texts, row after row. Each text is turned into a value by the rule of
 * its field's kind, and TextOfValue turns a value back into one normal form. Loading replaces
 * whatever the table held before. Row indexes are built by the first search on a field and last
 * until the next reset.
 */
#include "formats/block_table.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {
namespace {

using enum TFieldKind;

// How the text of a field is read. Several field kinds share one of these; kText takes the text as
// it comes, while kNoText refuses whatever is not empty.
enum class TStorage { kText, kInteger, kFloat, kDecimal, kBoolean, kDate, kTime, kDateTime, kGuid, kNoText };

// The bounds are inclusive and mean something for whole numbers only; the other storages leave
// them at zero.
struct TKindRule {
  TStorage Storage;
  int64_t Low = 0;
  int64_t High = 0;
};

constexpr int64_t kInt64Low = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64High = std::numeric_limits<int64_t>::max();

// A kind without a case of its own is treated as text, so a kind that needs checking must be
// listed here.
TKindRule RuleOf(TFieldKind kind) {
  switch (kind) {
    case kSmallint:
      return {TStorage::kInteger, -32768, 32767};
    case kWord:
      return {TStorage::kInteger, 0, 65535};
    case kInteger:
    case kAutoInc:
      return {TStorage::kInteger, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    case kLargeint:
      return {TStorage::kInteger, kInt64Low, kInt64High};
    case kFloat:
    case kCurrency:
      return {TStorage::kFloat};
    case kBcd:
    case kFmtBcd:
      return {TStorage::kDecimal};
    case kBoolean:
      return {TStorage::kBoolean};
    case kDate:
      return {TStorage::kDate};
    case kTime:
      return {TStorage::kTime};
    case kDateTime:
    case kTimeStamp:
      return {TStorage::kDateTime};
    case kGuid:
      return {TStorage::kGuid};
    // Columns that hold objects or interfaces have no text form.
    case kAdt:
    case kArray:
    case kReference:
    case kDataSet:
    case kInterface:
    case kIDispatch:
      return {TStorage::kNoText};
    default:
      return {TStorage::kText};
  }
}

Error Rejected(const TFieldDef& field, std::string_view text) {
  return Error(FormatText("字段[%s]不接受值[%s]", {field.Name, text}));
}

// Whole numbers of one, two or four digits with a separator between them, as "2024-01-31" or "9:30:00".
std::optional<std::vector<int>> ReadParts(std::string_view text, std::string_view separators, size_t low, size_t high) {
  std::vector<int> parts;
  size_t start = 0;
  // Runs one step past the last character, so that the end of the text closes the last number as a
  // separator would. "9:30" gives 9 and 30; "9:" fails because its second number is empty.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && separators.find(text[i]) == std::string_view::npos) continue;
    const std::string_view digits = text.substr(start, i - start);
    if (digits.empty() || digits.size() > 4 || !std::ranges::all_of(digits, IsDigit)) return std::nullopt;
    parts.push_back(ParseInt(digits).value_or(0));
    start = i + 1;
  }
  if (parts.size() < low || parts.size() > high) return std::nullopt;
  return parts;
}

std::optional<TDateTime> ReadDate(std::string_view text) {
  const auto parts = ReadParts(text, "-/", 3, 3);
  if (!parts) return std::nullopt;
  TDateTime moment{(*parts)[0], (*parts)[1], (*parts)[2]};
  return moment.IsValid() ? std::optional(moment) : std::nullopt;
}

// Fills the time into the given moment and keeps its date, which lets ReadDateTime pass on the day
// it has read. Seconds may be left out and count as 0.
std::optional<TDateTime> ReadTime(std::string_view text, TDateTime moment = {}) {
  const size_t point = text.find('.');
  const auto parts = ReadParts(text.substr(0, point), ":", 2, 3);
  if (!parts) return std::nullopt;
  moment.Hour = (*parts)[0];
  moment.Minute = (*parts)[1];
  moment.Second = parts->size() > 2 ? (*parts)[2] : 0;
  if (point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    if (fraction.empty() || fraction.size() > 3 || !std::ranges::all_of(fraction, IsDigit)) return std::nullopt;
    // Padded on the right to three digits, since these are decimal places: ".5" becomes "500" and
    // ".05" becomes "050", which is 50 milliseconds.
    moment.Millisecond = ParseInt(std::string(fraction) + std::string(3 - fraction.size(), '0')).value_or(0);
  }
  return moment.IsValid() ? std::optional(moment) : std::nullopt;
}

std::optional<TDateTime> ReadDateTime(std::string_view text) {
  const size_t blank = text.find(' ');
  const auto date = ReadDate(text.substr(0, blank));
  // Returns early both for a date that failed, with nothing, and for a date without a time, which
  // is a full value by itself.
  if (!date || blank == std::string_view::npos) return date;
  return ReadTime(TrimView(text.substr(blank)), *date);
}

// A decimal in its shortest form: "-012.50" reads "-12.5".
std::optional<std::string> ReadDecimal(std::string_view text) {
  std::string sign;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    if (text.front() == '-') sign = "-";
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) { return std::ranges::all_of(part, IsDigit); };
  // One side of the point may be empty but not both: "5." and ".5" are read, "." and a lone sign
  // are not.
  if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) return std::nullopt;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string result = whole.empty() ? "0" : std::string(whole);
  if (!fraction.empty()) result.append(".").append(fraction);
  // Zero loses its sign, so "-0.00" reads "0" and equal values have equal texts. ".500" reads
  // "0.5".
  return result == "0" ? result : sign + result;
}

bool IsGuidText(std::string_view text) {
  constexpr std::string_view kShape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hex = IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    // An "x" in the shape stands for a hexadecimal digit in either letter case; the braces and
    // hyphens must match exactly.
    if (kShape[i] == 'x' ? !hex : c != kShape[i]) return false;
  }
  return true;
}

// Fifteen significant digits, and an exponent written as "1E20" or "1.5E-7".
std::string FloatText(double number) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15).ptr;
  std::string text(buffer, end);
  const size_t mark = text.find('e');
  if (mark == std::string::npos) return text;
  std::string exponent = text.substr(mark + 1);
  const bool negative = exponent.front() == '-';
  // Takes off the sign and the leading zeros that to_chars writes: "1e+20" ends as "1E20" and
  // "1.5e-07" as "1.5E-7". The sign has to be noted before this, because it is erased here.
  exponent.erase(0, exponent.find_first_not_of("+-0"));
  return text.substr(0, mark) + "E" + (negative ? "-" : "") + exponent;
}

}  // namespace

// The cast checks nothing by itself, so codes that are not accepted must be turned away before it.
std::optional<TFieldKind> FieldKindOfCode(uint8_t code) {
  if (code == 0 || code == 22 || code > static_cast<uint8_t>(kFmtBcd)) return std::nullopt;
  return static_cast<TFieldKind>(code);
}

// An empty text is an empty value for every kind, even one without a text form. Other texts are
// trimmed before they are read, except in text fields, which keep their blanks. A text that does
// not fit the kind throws an error naming the field and the text.
TFieldValue ValueFromText(const TFieldDef& field, std::string_view text) {
  if (text.empty()) return {};
  const TKindRule rule = RuleOf(field.Kind);
  const std::string_view trimmed = TrimView(text);
  switch (rule.Storage) {
    case TStorage::kInteger: {
      const std::optional<int64_t> number = ParseInt64(trimmed);
      // Hexadecimal after "$" or "0x" is a number too, as the data-access library reads them.
      if (!number || *number < rule.Low || *number > rule.High) throw Rejected(field, text);
      return *number;
    }
    case TStorage::kFloat:
      if (const std::optional<double> number = ParseDecimal(trimmed)) return *number;
      throw Rejected(field, text);
    case TStorage::kDecimal:
      if (auto decimal = ReadDecimal(trimmed)) return std::move(*decimal);
      throw Rejected(field, text);
    case TStorage::kBoolean:
      // A beginning of "True" or "False" is enough, in any letter case.
      if (!trimmed.empty() && StartsWithText("True", trimmed)) return true;
      if (!trimmed.empty() && StartsWithText("False", trimmed)) return false;
      throw Rejected(field, text);
    case TStorage::kDate:
      if (const auto moment = ReadDate(trimmed)) return *moment;
      throw Rejected(field, text);
    case TStorage::kTime:
      if (const auto moment = ReadTime(trimmed)) return *moment;
      throw Rejected(field, text);
    case TStorage::kDateTime:
      if (const auto moment = ReadDateTime(trimmed)) return *moment;
      throw Rejected(field, text);
    case TStorage::kGuid:
      if (IsGuidText(trimmed)) return std::string(trimmed);
      throw Rejected(field, text);
    case TStorage::kNoText:
      throw Rejected(field, text);
    case TStorage::kText:
      break;
  }
  // Only these two kinds are cut to the declared size, and a size of 0 means no limit. Other text
  // kinds keep their full length whatever size the block gives.
  const bool sized = field.Kind == kString || field.Kind == kFixedChar;
  return std::string(sized && field.Size > 0 ? CutToBytes(text, field.Size) : text);
}

// The kind matters only for moments, because dates, times and both together are held in the same
// type; for other values the stored type decides the form.
std::string TextOfValue(TFieldKind kind, const TFieldValue& value) {
  struct Visitor {
    TFieldKind kind;
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int64_t number) const { return std::to_string(number); }
    std::string operator()(double number) const { return FloatText(number); }
    std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(const TDateTime& moment) const {
      if (kind == kDate) return moment.DateText();
      if (kind == kTime) return moment.TimeText();
      // As the date alone at midnight.
      const bool midnight = moment.Hour == 0 && moment.Minute == 0 && moment.Second == 0;
      return midnight ? moment.DateText() : moment.DateText() + " " + moment.TimeText();
    }
  };
  return std::visit(Visitor{kind}, value);
}

// Every token needs a separator behind it, the last one of the block too. On failure position and
// token stay unchanged. The token is a view into the text and lasts no longer than that.
bool TMemDataSetEx::ReadToken(std::string_view text, size_t& position, std::string_view& token) {
  // The separator is a control character, which is never the second byte of a character.
  const size_t end = position < text.size() ? text.find(kSeparator, position) : std::string_view::npos;
  if (end == std::string_view::npos) return false;
  token = text.substr(position, end - position);
  position = end + 1;
  return true;
}

std::optional<std::string> TMemDataSetEx::BlockName(std::string_view block) {
  if (block.size() < kHeadSize) return std::nullopt;
  return Trim(CutAtNul(block.substr(0, 30)));
}

// Takes the product from the head alone, without checking that the values are there: 300 rows of
// 12 fields give 3600.
size_t TMemDataSetEx::BlockValues(std::string_view block) {
  if (block.size() < kHeadSize) return 0;
  return size_t{ReadLittleEndian<uint16_t>(block.substr(30, 2))} * static_cast<uint8_t>(block[32]);
}

void TMemDataSetEx::Reset() {
  open_ = false;
  fields_.clear();
  cells_.clear();
  row_count_ = 0;
  // The indexes hold row numbers of the old cells and would give wrong rows for the next block.
  row_index_.clear();
}

// An error in the head or in a field definition leaves the table closed and empty. An error in a
// row leaves it open, with the fields and the whole rows read before it.
void TMemDataSetEx::LoadBlock(std::string_view block) {
  Reset();
  if (block.size() < kHeadSize) throw Error("数据块不完整");
  const auto record_count = ReadLittleEndian<uint16_t>(block.substr(30, 2));
  const auto field_count = static_cast<uint8_t>(block[32]);
  const Error damaged("数据块不完整");

  size_t position = kHeadSize;
  std::string_view token;
  std::vector<TFieldDef> fields;
  for (size_t i = 0; i < field_count; ++i) {
    // Behind the separator of the name come one byte for the kind and two for the size. The token
    // must be read first: only after it succeeds is position known to lie within the block, so
    // that the subtraction cannot wrap.
    if (!ReadToken(block, position, token) || block.size() - position < 3) throw damaged;
    const std::optional<TFieldKind> kind = FieldKindOfCode(static_cast<uint8_t>(block[position]));
    if (!kind) throw Error(FormatText("字段[%s]的类型不可识别", {Trim(token)}));
    TFieldDef field{Trim(token), *kind, ReadLittleEndian<uint16_t>(block.substr(position + 1, 2))};
    position += 3;
    // FieldIndex gives the first match, so a second field of the same name could not be reached by
    // name.
    if (std::ranges::any_of(fields, [&](const TFieldDef& known) { return SameText(known.Name, field.Name); })) {
      throw Error(FormatText("字段[%s]重复", {field.Name}));
    }
    fields.push_back(std::move(field));
  }
  fields_ = std::move(fields);
  open_ = true;

  // One buffer serves all rows; each cell is assigned anew before the row is moved out. The cells
  // lie row after row, so with 3 fields the values of row 2 start at cell 6.
  std::vector<TFieldValue> row(fields_.size());
  for (size_t r = 0; r < record_count; ++r) {
    for (size_t f = 0; f < fields_.size(); ++f) {
      if (!ReadToken(block, position, token)) throw damaged;
      row[f] = ValueFromText(fields_[f], token);
    }
    // Only a whole row joins the table.
    std::move(row.begin(), row.end(), std::back_inserter(cells_));
    ++row_count_;
  }
}

std::optional<size_t> TMemDataSetEx::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (SameText(fields_[i].Name, name)) return i;
  }
  return std::nullopt;
}

// The first search on a field walks all rows and files their texts; later ones use that index. It
// changes the table's index store although the method is const, so two threads must not search the
// same table at once. For the rows "A", "B", "A" a search for "A" gives row 0, as the third is not
// filed.
std::optional<size_t> TMemDataSetEx::FindRow(size_t field, std::string_view text) const {
  const auto text_at = [&](size_t row) { return Text(row, field); };
  auto index = row_index_.find(field);
  if (index == row_index_.end()) {
    TTextIndex rows;
    rows.Reserve(row_count_);
    // Only the first row of each text is filed.
    for (size_t row = 0; row < row_count_; ++row) {
      const std::string row_text = Text(row, field);
      if (!rows.Find(row_text, text_at)) rows.Insert(row_text, row);
    }
    index = row_index_.emplace(field, std::move(rows)).first;
  }
  return index->second.Find(text, text_at);
}

}  // namespace quorvel
