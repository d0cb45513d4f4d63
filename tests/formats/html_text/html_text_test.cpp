/*
 * Checks how a page of HTML becomes plain blocks of UTF-8 text. DetectPageEncoding settles how the
 * bytes are to be read, and HtmlToText gives the title and a list of blocks, each with its heading
 * level, or 0 for other text. Pages come from outside, so broken tags and wrong bytes must still
 * end in valid text.
 */
#include "formats/html_text.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

#include "base/encoding.h"

namespace quorvel {
namespace {

// "入市协议" in the two encodings that pages come in.
constexpr std::string_view kGbk = "\xC8\xEB\xCA\xD0\xD0\xAD\xD2\xE9";
constexpr std::string_view kUtf8 = "\xE5\x85\xA5\xE5\xB8\x82\xE5\x8D\x8F\xE8\xAE\xAE";

TEST(HtmlText, FindsThePagesEncoding) {
  struct Case {
    std::string page;
    std::string content_type;
    TPageEncoding expected;
  };
  const std::string gbk(kGbk);
  const std::string utf8(kUtf8);
  // The cases fix the order of the evidence: a byte order mark beats the meta tag, and a declared
  // encoding, in the page or in the content type, beats what the bytes look like. The bytes decide
  // only when nothing is declared.
  const Case cases[] = {
      {"<meta charset=\"gb2312\"><p>" + utf8, "", TPageEncoding::kGbk},
      {"<meta http-equiv=Content-Type content=\"text/html; charset=GBK\"><p>" + gbk, "", TPageEncoding::kGbk},
      {"<meta charset=utf-8><p>" + gbk, "", TPageEncoding::kUtf8},
      {"<p>" + gbk, "text/html; charset=UTF-8", TPageEncoding::kUtf8},
      {"\xEF\xBB\xBF<meta charset=gbk><p>" + utf8, "", TPageEncoding::kUtf8},
      {"<p>" + utf8, "", TPageEncoding::kUtf8},
      {"<p>" + gbk, "", TPageEncoding::kGbk},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectPageEncoding(c.page, c.content_type), c.expected) << c.page;
}

TEST(HtmlText, ConvertsEitherEncodingToTheSameText) {
  const THtmlText from_gbk = HtmlToText("<html><head><meta charset=gbk><title> " + std::string(kGbk) +
                                        " </title></head><body><h1>" + std::string(kGbk) + "</h1></body></html>");
  const THtmlText from_utf8 = HtmlToText("<h1>" + std::string(kUtf8) + "</h1>");
  // The blanks around the title are gone, and the title does not appear among the blocks.
  EXPECT_EQ(from_gbk.Title, kUtf8);
  ASSERT_EQ(from_gbk.Blocks.size(), 1u);
  EXPECT_EQ(from_gbk.Blocks, from_utf8.Blocks);
  EXPECT_EQ(from_gbk.Blocks[0], (THtmlBlock{1, std::string(kUtf8)}));
}

TEST(HtmlText, KeepsHeadingsParagraphsAndLineBreaksAndDropsCode) {
  const THtmlText text = HtmlToText(
      "<body><h2>Terms</h2>\n<p>First   line<br>second\n line</p><!-- <p>hidden</p> -->"
      "<script>document.write('<p>run</p>')</script><style>p{color:red}</style>"
      "<div>Fees &amp; taxes &lt;5&#37;&gt; &#x4E2D;&nbsp;ok &bogus;</div>"
      "<ul><li>one</li><li>two</li></ul><table><tr><td>a</td><td>b</td></tr></table>"
      "<pre>  keep\n   this</pre></body>");
  // A line end in the source becomes a blank and only br breaks the line, except in pre, which
  // keeps both. The cells of a row join into one block, and the unknown entity &bogus; stays as
  // written.
  const std::vector<THtmlBlock> expected = {
      {2, "Terms"},
      {0, "First line\nsecond line"},
      {0, "Fees & taxes <5%> \xE4\xB8\xAD ok &bogus;"},
      {0, "\xE2\x80\xA2 one"},
      {0, "\xE2\x80\xA2 two"},
      {0, "a b"},
      {0, "  keep\n   this"},
  };
  EXPECT_EQ(text.Blocks, expected);
}

TEST(HtmlText, SurvivesBrokenMarkup) {
  // None of these may give an empty block; a page may well give no block at all.
  for (const std::string_view page :
       {"<p>open", "<!-- never closed", "<script>for(;;);", "<p", "a &#99999999; b", "&", "<h7>x</h7>", ""}) {
    const THtmlText text = HtmlToText(page);
    for (const THtmlBlock& block : text.Blocks) EXPECT_FALSE(block.Text.empty()) << page;
  }
  EXPECT_EQ(HtmlToText("<p>open").Blocks, (std::vector<THtmlBlock>{{0, "open"}}));
  // Declared UTF-8, but broken: still valid UTF-8 text, with a replacement character.
  const THtmlText broken = HtmlToText(
      "<meta charset=utf-8><p>a\xC8"
      "b</p>");
  ASSERT_EQ(broken.Blocks.size(), 1u);
  EXPECT_TRUE(IsValidUtf8(broken.Blocks[0].Text));
  EXPECT_EQ(broken.Blocks[0].Text.front(), 'a');
  // \xC8 announces a second byte, which b is not. The b must survive and not be swallowed with the
  // broken character.
  EXPECT_EQ(broken.Blocks[0].Text.back(), 'b');
}

TEST(HtmlText, APageThatOnlySaysUtf8GivesValidText) {
  // The second page is declared UTF-8 by its content type but holds GBK bytes, so title and
  // paragraph both need repair.
  for (const auto& [page, content_type] :
       {std::pair<std::string, std::string>{"\xEF\xBB\xBF<p>a\x9F", ""},
        {"<title>\xC8</title><p>" + std::string(kGbk), "text/html; charset=utf-8"}}) {
    const THtmlText text = HtmlToText(page, content_type);
    EXPECT_TRUE(IsValidUtf8(text.Title)) << page;
    ASSERT_EQ(text.Blocks.size(), 1u) << page;
    EXPECT_TRUE(IsValidUtf8(text.Blocks[0].Text)) << page;
  }
  EXPECT_TRUE(HtmlToText("\xEF\xBB\xBF<p>a\x9F").Blocks[0].Text.starts_with("a"));
}

}  // namespace
}  // namespace quorvel
