// Routines on GBK texts. The second byte of a Chinese character can look like a letter, "\" or "|", so everything
// here steps over whole characters.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

using TStringList = std::vector<std::string>;

enum class Case { kExact, kIgnore };

// The bytes of the character at `position`: 2, or 1 for ASCII and for a lead byte that no trail byte follows.
inline size_t CharLength(std::string_view text, size_t position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x81 || lead == 0xFF || position + 1 >= text.size()) return 1;
  const auto trail = static_cast<unsigned char>(text[position + 1]);
  return trail >= 0x40 && trail != 0x7F && trail != 0xFF ? 2 : 1;
}

// Blanks and control characters: what trimming removes.
constexpr bool IsBlankChar(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);
bool IsBlankText(std::string_view text);

// The text before its first zero byte.
std::string_view CutAtNul(std::string_view text);
// The longest run of whole characters from the start that fits into `max_bytes`.
std::string_view CutToBytes(std::string_view text, size_t max_bytes);
// The text without a last lead byte whose trail byte was cut off, as a fixed-width field that ends inside a Chinese
// character holds it.
std::string_view WithoutCutCharacter(std::string_view text);

// Only the ASCII letters have a case.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view text, std::string_view prefix);

// The position of the first match at or after `from`, which must be the start of a character; npos without one.
size_t FindChar(std::string_view text, char wanted, size_t from = 0);
size_t FindText(std::string_view text, std::string_view wanted, Case letter_case = Case::kExact, size_t from = 0);
// An empty `from` replaces nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       Case letter_case = Case::kExact);

// The pieces between separators. A trailing separator adds no empty piece, and an empty text has none.
std::vector<std::string_view> Split(std::string_view text, char separator);
// The same for lines, which end at CR, LF or both.
TStringList SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinLines(const TStringList& lines);
std::string Join(const TStringList& pieces, std::string_view separator);

// Fills each "%s" with the next argument, or with nothing when they have run out. "%%" gives "%", and any other "%"
// stays as it is, so a pattern from a file can do no harm.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments);
size_t CountPlaceholders(std::string_view pattern);

// Copies as much of the text as fits, and leaves the rest of the field alone.
void CopyToField(std::string_view text, std::span<char> field);
// The same, and fills the rest with blanks. The text may overlap the field.
void CopyToFieldPadded(std::string_view text, std::span<char> field);

}  // namespace quorvel
