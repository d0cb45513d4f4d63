/*
 * Checks that markup text falls into tags and plain runs in their order, and that colour literals
 * are read only when whole and in range.
 */
#include "base/markup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

// Tags in brackets, runs as they stand, one token after the other.
std::string Tokens(std::string_view text) {
  std::string out;
  for (const TMarkupToken& token : MarkupTokens(text)) {
    out += token.IsTag ? "[" + std::string(token.Text) + "]" : "(" + std::string(token.Text) + ")";
  }
  return out;
}

// A "<" followed by another "<" before any ">" is dropped with the text after it, so "a<b<B>c"
// loses "<b". A "<" that is never closed stays as a run of its own.
TEST(MarkupText, SplitsRunsAndTags) {
  const struct {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"", ""},
      {"a<B>行情</F>", "(a)[<B>](行情)[</F>]"},
      {"<BR><$FF00>x>y", "[<BR>][<$FF00>](x>y)"},
      {"a<b<B>c", "(a)[<B>](c)"},
      {"a<x", "(a)(<x)"},
      {"<", "(<)"},
      {"<<>", "[<>]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// The value is limited, not the number of digits: ten digits that make 1 pass, while $100000000
// needs 33 bits.
TEST(MarkupText, ReadsColourLiterals) {
  const struct {
    const char* literal;
    bool valid;
    uint32_t color;
  } cases[] = {
      {"$FF00", true, 0xFF00},  {"$ffffffff", true, 0xFFFFFFFF},
      {"$100000000", false, 0}, {"$", false, 0},
      {"FF00", false, 0},       {"$12G", false, 0},
      {"$0000000001", true, 1},
  };
  for (const auto& c : cases) {
    uint32_t color = 0;
    EXPECT_EQ(ParseMarkupColor(c.literal, color), c.valid) << c.literal;
    if (c.valid) {
      EXPECT_EQ(color, c.color) << c.literal;
    }
  }
}

}  // namespace
}  // namespace quorvel
