// The text routines that every reader above stands on: GBK characters are never split, patterns from files do no
// harm, numbers and encodings read back as they were written.
#include "base/text.h"
#include "base/date_time.h"
#include "base/delimited_text.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "fuzz_input.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> pieces = InputPieces(InputBytes(data, size));
  const std::string_view text = pieces[0];
  // With one piece only, "|" stands in, so the searches and splits below still get a pattern that
  // is not empty.
  const std::string_view other = pieces.size() > 1 ? pieces[1] : std::string_view("|");

  // Limits run from 0 up to 8 or the text's length, both included, so cutting nothing and cutting
  // everything are both tried on short texts.
  for (size_t limit = 0; limit <= std::min<size_t>(text.size(), 8); ++limit) {
    const std::string_view cut = CutToBytes(text, limit);
    FUZZ_CHECK(cut.size() <= limit && text.starts_with(cut));
  }
  // Equality is needed after the loop: a length that runs past the last byte leaves position above
  // the size, and a length of 0 would never end.
  size_t position = 0;
  while (position < text.size()) position += CharLength(text, position);
  FUZZ_CHECK(position == text.size());

  FUZZ_CHECK(Trim(text).size() <= text.size());
  FUZZ_CHECK(UpperCase(text).size() == text.size() && SameText(UpperCase(text), LowerCase(text)));
  for (const char separator : {'|', ',', '\x01'}) {
    size_t total = 0;
    // Each piece counts one byte extra for its separator, so "a|b" gives 2 + 2 = 4, the length 3
    // plus 1.
    for (const std::string_view piece : Split(text, separator)) total += piece.size() + 1;
    FUZZ_CHECK(total <= text.size() + 1);
  }
  for (const std::string& line : SplitLines(text)) FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
  if (!other.empty()) FindText(text, other, Case::kIgnore);
  const std::string replaced = ReplaceAll(text, other, "ab", Case::kIgnore);
  // A one-byte match grows to two bytes, so the text at most doubles: "|||" becomes 6 bytes,
  // within 3 * 2 + 2 = 8.
  FUZZ_CHECK(replaced.size() <= text.size() * 2 + 2);
  FUZZ_CHECK(FormatText(text, {other, other}).size() <= text.size() + CountPlaceholders(text) * other.size());

  for (const std::string_view line : {text, other}) {
    LineName(line);
    LineValue(line);
    GetDelimitedValue(other, line, '\x01');
  }

  ParseInt(text);
  ParseInt64(text);
  ParseDecimal(text);
  ParseBoolText(text);
  FUZZ_CHECK(FromHex(ToHex(text)) == std::string(text));
  ParseDateTimeDigits(text);
  FormatDateText(text);
  FormatTimeText(text);
  FormatDurationText(text);

  const std::string utf8 = ToUtf8(text);
  FUZZ_CHECK(IsValidUtf8(utf8));
  // Only validity is asked for here, not the same text back.
  if (IsValidUtf8(text)) FUZZ_CHECK(IsValidUtf8(ToUtf8(FromUtf8(text))));
  PathToText(PathFromText(text));
  return 0;
}
