// The caption markup: tokens are views into the text, in order, and a tag is whole.
#include "base/markup_text.h"
#include "fuzz_input.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = InputBytes(data, size);
  const char* next = text.data();
  for (const TMarkupToken& token : MarkupTokens(text)) {
    FUZZ_CHECK(!token.Text.empty());
    FUZZ_CHECK(token.Text.data() >= next && token.Text.data() + token.Text.size() <= text.data() + text.size());
    next = token.Text.data() + token.Text.size();
    if (token.IsTag) {
      FUZZ_CHECK(token.Text.size() >= 2 && token.Text.front() == '<' && token.Text.back() == '>');
      FUZZ_CHECK(token.Text.find('<', 1) == std::string_view::npos);
      uint32_t color = 0;
      ParseMarkupColor(token.Text.substr(1, token.Text.size() - 2), color);
    } else {
      // Only a run that the text ends in may hold a "<": the tag that was never closed.
      const size_t open = token.Text.find('<');
      FUZZ_CHECK(open == std::string_view::npos || (open == 0 && next == text.data() + text.size()));
    }
  }
  return 0;
}
