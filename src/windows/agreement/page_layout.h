// A page as the text view shows it: its blocks cut into lines of a bounded length, each wrapped to the view's width
// on its own, so that what a screen costs does not grow with the page. The document is made on the thread that
// fetched the page; the view lays out only the lines that it shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/html_text.h"

namespace quorvel {

// A line longer than this is cut after its last blank or ideographic stop before it, or at it where there is none.
inline constexpr size_t kPageLongestLine = 1'000;

struct TPageLine {
  uint32_t From = 0;  // in the document's text
  uint32_t Length = 0;
  // 1 to 6 for a heading, 0 for a paragraph.
  uint8_t Level = 0;
  // The first line of a block after another: an empty line comes before it.
  bool Gap = false;
};

// Offsets in a document count each line's characters and one place after each line, so that every line, an empty
// one too, has a place of its own.
class TPageDocument {
 public:
  TPageDocument() = default;
  // The blocks of a page; one that has no text of its own shows its title.
  explicit TPageDocument(const THtmlText& page);

  // A block at the end: lines at "\n", long ones cut; a control character shows as a blank.
  void AddBlock(std::wstring_view text, int heading_level);

  size_t LineCount() const { return lines_.size(); }
  const TPageLine& Line(size_t index) const { return lines_[index]; }
  std::wstring_view LineText(size_t index) const;
  // Where the line starts, and the line of an offset (the last line for one past the end).
  size_t LineStart(size_t index) const { return lines_[index].From + index; }
  size_t LineAt(size_t offset) const;
  // One past the last place.
  size_t Length() const;
  // The text between two offsets as the trader copies it: CR LF after each line, and one more between blocks.
  std::wstring Text(size_t from, size_t to) const;
  std::wstring Text() const { return Text(0, Length()); }

 private:
  std::wstring text_;
  std::vector<TPageLine> lines_;
};

// Where the rows of a line begin, from 0, when the line is `width` wide and `ends[i]` is the extent of its first
// i + 1 characters: a row ends after the last blank or ideograph that fits, or where the width ends when there is
// none; each row holds at least one character.
std::vector<uint32_t> WrapLine(std::wstring_view text, std::span<const int> ends, int width);

}  // namespace quorvel
