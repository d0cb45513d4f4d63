#include "base/text.h"

#include <algorithm>
#include <cstring>

namespace quorvel {
namespace {

constexpr size_t kNone = std::string_view::npos;

constexpr char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string MapLetters(std::string_view text, char (*map)(char)) {
  std::string result(text);
  for (size_t i = 0; i < text.size(); i += CharLength(text, i)) result[i] = map(text[i]);
  return result;
}

// Hands the literal runs of a pattern to `on_text`, and calls `on_placeholder` for each "%s" between them.
template <typename OnText, typename OnPlaceholder>
void WalkPattern(std::string_view pattern, OnText on_text, OnPlaceholder on_placeholder) {
  for (size_t mark = pattern.find('%'); mark != kNone; mark = pattern.find('%')) {
    const char kind = mark + 1 < pattern.size() ? pattern[mark + 1] : '\0';
    const bool placeholder = ToLower(kind) == 's';
    on_text(pattern.substr(0, placeholder ? mark : mark + 1));
    if (placeholder) on_placeholder();
    pattern.remove_prefix(mark + (placeholder || kind == '%' ? 2 : 1));
  }
  on_text(pattern);
}

}  // namespace

std::string_view TrimView(std::string_view text) {
  while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
  return text;
}

std::string Trim(std::string_view text) {
  return std::string(TrimView(text));
}

bool IsBlankText(std::string_view text) {
  return TrimView(text).empty();
}

std::string_view CutAtNul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

std::string_view CutToBytes(std::string_view text, size_t max_bytes) {
  size_t end = 0;
  while (end < text.size() && end + CharLength(text, end) <= max_bytes) end += CharLength(text, end);
  return text.substr(0, end);
}

std::string_view WithoutCutCharacter(std::string_view text) {
  size_t position = 0;
  while (position < text.size()) {
    const size_t length = CharLength(text, position);
    const auto byte = static_cast<unsigned char>(text[position]);
    if (position + length == text.size() && length == 1 && byte >= 0x81 && byte != 0xFF) {
      return text.substr(0, position);
    }
    position += length;
  }
  return text;
}

std::string UpperCase(std::string_view text) {
  return MapLetters(text, ToUpper);
}

std::string LowerCase(std::string_view text) {
  return MapLetters(text, ToLower);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    if (CharLength(a, i) == 2) {
      ++i;
      if (a[i] != b[i]) return false;
    }
  }
  return true;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return SameText(text.substr(0, prefix.size()), prefix);
}

size_t FindChar(std::string_view text, char wanted, size_t from) {
  for (size_t i = from; i < text.size(); i += CharLength(text, i)) {
    if (text[i] == wanted) return i;
  }
  return kNone;
}

size_t FindText(std::string_view text, std::string_view wanted, Case letter_case, size_t from) {
  for (size_t i = from; i < text.size(); i += CharLength(text, i)) {
    const std::string_view rest = text.substr(i);
    if (letter_case == Case::kExact ? rest.starts_with(wanted) : StartsWithText(rest, wanted)) return i;
  }
  return kNone;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to, Case letter_case) {
  if (from.empty()) return std::string(text);
  std::string result;
  for (size_t match; (match = FindText(text, from, letter_case)) != kNone;) {
    result.append(text.substr(0, match)).append(to);
    text.remove_prefix(match + from.size());
  }
  return result.append(text);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(FindChar(text, separator, start), text.size());
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

TStringList SplitLines(std::string_view text) {
  TStringList lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
  }
  return lines;
}

std::string JoinLines(const TStringList& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

std::string Join(const TStringList& pieces, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text.append(separator);
    text.append(pieces[i]);
  }
  return text;
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string text;
  const auto* next = arguments.begin();
  WalkPattern(
      pattern, [&](std::string_view run) { text.append(run); },
      [&] {
        if (next != arguments.end()) text.append(*next++);
      });
  return text;
}

size_t CountPlaceholders(std::string_view pattern) {
  size_t count = 0;
  WalkPattern(
      pattern, [](std::string_view) {}, [&] { ++count; });
  return count;
}

void CopyToField(std::string_view text, std::span<char> field) {
  const size_t count = std::min(text.size(), field.size());
  if (count > 0) std::memmove(field.data(), text.data(), count);
}

void CopyToFieldPadded(std::string_view text, std::span<char> field) {
  CopyToField(text, field);
  std::ranges::fill(field.subspan(std::min(text.size(), field.size())), ' ');
}

}  // namespace quorvel
