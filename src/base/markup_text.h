// The caption markup as text: the tags and the runs of text between them, and the colour literals of "<$BBGGRR>".
// What a tag does to the drawing is the renderer's business.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel {

struct TMarkupToken {
  // A tag runs from "<" to the next ">", both included.
  bool IsTag = false;
  // A view into the markup text.
  std::string_view Text;
};

// The runs and tags in their order. A "<" inside a tag drops what the tag had so far and starts a new one, and a tag
// that the text ends in is a run of its own.
std::vector<TMarkupToken> MarkupTokens(std::string_view text);

// A colour literal: "$" and hexadecimal digits whose value fits in 32 bits.
bool ParseMarkupColor(std::string_view literal, uint32_t& color);

}  // namespace quorvel
