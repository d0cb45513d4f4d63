#include "windows/agreement/page_layout.h"

#include <algorithm>

#include "base/encoding.h"

namespace quorvel {
namespace {

bool IsTrailSurrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\u3000';
}

// Ideographs, kana, hangul and the full-width forms: a row may end between any two of them.
bool IsWide(wchar_t c) {
  return c >= L'\u2E80' && !(c >= 0xD800 && c <= 0xDFFF);
}

// Stops that never begin a row, and openings that never end one.
constexpr std::wstring_view kClosing = L"，。、；：？！）》」』】〉”’…,.;:?!)]}";
constexpr std::wstring_view kOpening = L"（《「『【〈“‘([{";

bool CanBreakBefore(std::wstring_view text, size_t at) {
  const wchar_t before = text[at - 1];
  const wchar_t next = text[at];
  if (kClosing.find(next) != std::wstring_view::npos || kOpening.find(before) != std::wstring_view::npos) return false;
  // A surrogate pair stays whole.
  if (IsTrailSurrogate(next)) return false;
  return IsBlank(before) || IsWide(before) || IsWide(next);
}

// Where a line of more than the longest is cut: after its last blank or stop within the longest, else at it.
size_t CutLength(std::wstring_view line) {
  if (line.size() <= kPageLongestLine) return line.size();
  const size_t stop = line.find_last_of(L" \u3000\u3002\uFF0C\uFF1B", kPageLongestLine - 1);
  if (stop != std::wstring_view::npos && stop > 0) return stop + 1;
  size_t cut = kPageLongestLine;
  if (IsTrailSurrogate(line[cut])) --cut;
  return cut;
}

}  // namespace

TPageDocument::TPageDocument(const THtmlText& page) {
  for (const THtmlBlock& block : page.Blocks) AddBlock(WideFromUtf8(block.Text), block.HeadingLevel);
  if (page.Blocks.empty() && !page.Title.empty()) AddBlock(WideFromUtf8(page.Title), 1);
}

void TPageDocument::AddBlock(std::wstring_view text, int heading_level) {
  const auto level = static_cast<uint8_t>(std::clamp(heading_level, 0, 6));
  bool gap = !lines_.empty();
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find(L'\n', at), text.size());
    std::wstring_view line = text.substr(at, end - at);
    do {
      const size_t length = CutLength(line);
      TPageLine added{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(length), level, gap};
      for (const wchar_t c : line.substr(0, length)) text_ += (c < L' ' || c == L'\x7F') ? L' ' : c;
      lines_.push_back(added);
      gap = false;
      line.remove_prefix(length);
    } while (!line.empty());
    at = end + 1;
  }
}

std::wstring_view TPageDocument::LineText(size_t index) const {
  const TPageLine& line = lines_[index];
  return std::wstring_view(text_).substr(line.From, line.Length);
}

size_t TPageDocument::LineAt(size_t offset) const {
  if (lines_.empty()) return 0;
  // The first line that starts beyond the offset, and the one before it.
  size_t low = 0;
  size_t high = lines_.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (LineStart(middle) <= offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low == 0 ? 0 : low - 1;
}

size_t TPageDocument::Length() const {
  return text_.size() + lines_.size();
}

std::wstring TPageDocument::Text(size_t from, size_t to) const {
  std::wstring text;
  to = std::min(to, Length());
  if (from >= to) return text;
  for (size_t index = LineAt(from); index < lines_.size() && LineStart(index) < to; ++index) {
    const size_t start = LineStart(index);
    if (index > 0 && start >= from) text += lines_[index].Gap ? L"\r\n\r\n" : L"\r\n";
    const size_t first = std::max(from, start) - start;
    const size_t last = std::min<size_t>(to - start, lines_[index].Length);
    if (first < last) text += LineText(index).substr(first, last - first);
  }
  return text;
}

std::vector<uint32_t> WrapLine(std::wstring_view text, std::span<const int> ends, int width) {
  std::vector<uint32_t> rows{0};
  const size_t count = std::min(text.size(), ends.size());
  for (size_t start = 0; start < count;) {
    const int base = start > 0 ? ends[start - 1] : 0;
    size_t end = start + 1;
    while (end < count && ends[end] - base <= width) ++end;
    if (end >= count) break;
    size_t cut = end;
    while (cut > start && !CanBreakBefore(text, cut)) --cut;
    if (cut == start) cut = end;
    // Blanks at the end of a row hang beyond it rather than begin the next one.
    while (cut < count && IsBlank(text[cut])) ++cut;
    if (cut >= count) break;
    rows.push_back(static_cast<uint32_t>(cut));
    start = cut;
  }
  return rows;
}

}  // namespace quorvel
