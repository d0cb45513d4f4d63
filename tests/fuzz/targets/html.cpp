// The web view's text reader: any page gives UTF-8 text, and never more blocks than the page has bytes.
#include "base/encoding.h"
#include "formats/html_text.h"
#include "fuzz_input.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answer's Content-Type, then the page.
  const std::string_view input = InputBytes(data, size);
  const size_t line = input.find('\n');
  const std::string_view content_type = line == std::string_view::npos ? std::string_view() : input.substr(0, line);
  const std::string_view page = line == std::string_view::npos ? input : input.substr(line + 1);

  DetectPageEncoding(page, content_type);
  const THtmlText text = HtmlToText(page, content_type);
  FUZZ_CHECK(IsValidUtf8(text.Title));
  FUZZ_CHECK(text.Blocks.size() <= page.size());
  for (const THtmlBlock& block : text.Blocks) {
    FUZZ_CHECK(block.HeadingLevel >= 0 && block.HeadingLevel <= 6);
    FUZZ_CHECK(IsValidUtf8(block.Text));
  }
  return 0;
}
