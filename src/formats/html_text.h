// A web page as readable text, for a view that has no HTML engine: the title, headings, paragraphs and line breaks,
// decoded from the page's own encoding. Scripts, styles and comments are dropped; nothing of the page is run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

enum class TPageEncoding { kUtf8, kGbk };

// From a byte order mark, the charset of the Content-Type answer, a <meta> charset near the top, and else from
// whether the bytes are valid UTF-8.
TPageEncoding DetectPageEncoding(std::string_view page, std::string_view content_type = {});

struct THtmlBlock {
  // 1 to 6 for a heading, 0 for a paragraph or list item.
  int HeadingLevel = 0;
  // UTF-8; "\n" where the page breaks a line.
  std::string Text;
  friend bool operator==(const THtmlBlock&, const THtmlBlock&) = default;
};

struct THtmlText {
  std::string Title;  // UTF-8
  std::vector<THtmlBlock> Blocks;
};

THtmlText HtmlToText(std::string_view page, std::string_view content_type = {});

}  // namespace quorvel
