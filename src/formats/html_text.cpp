/*
 * Turns an HTML page into a title and a list of text blocks, each with a heading level from 1 to
 * 6, or 0 for other text. `HtmlToText` settles the encoding, makes the page UTF-8 and runs a
 * `TConverter` over it, which walks the page once and hands markup to `Tag` and the text between
 * to `Text`. `Text` gathers characters in `current_`, and `EndBlock` tidies them into a block. A
 * tag therefore calls `EndBlock` before it changes `level_` or `in_pre_`, or the text before it
 * would get the wrong treatment.
 */
#include "formats/html_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/encoding.h"
#include "base/text.h"

namespace quorvel {
namespace {

// Changes only A to Z and keeps the length, so bytes of longer UTF-8 characters are untouched and
// an offset found in the result also fits the original.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The charset named after "charset=" in the text, lower-cased; empty when there is none.
std::string CharsetIn(std::string_view text) {
  const std::string lower = Lower(text);
  const size_t at = lower.find("charset");
  if (at == std::string::npos) return {};
  // Steps over the seven letters of "charset", then over signs, blanks and quotes: both
  // `charset=GBK` and `charset = "gbk"` give "gbk".
  size_t i = at + 7;
  while (i < lower.size() && (lower[i] == ' ' || lower[i] == '=' || lower[i] == '"' || lower[i] == '\'')) ++i;
  size_t end = i;
  while (end < lower.size() &&
         (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-' || lower[end] == '_')) {
    ++end;
  }
  return lower.substr(i, end - i);
}

bool IsUtf8Name(const std::string& name) {
  return name == "utf-8" || name == "utf8";
}

bool IsGbkName(const std::string& name) {
  return name == "gbk" || name == "gb2312" || name == "gb18030" || name == "x-gbk" || name == "cp936";
}

void AppendUtf8(std::string& out, uint32_t code) {
  // Zero, surrogates and codes beyond Unicode's range have no valid UTF-8 form and become the
  // replacement character. As an example of the rest, 0x2014 takes the three-byte branch and gives
  // E2 80 94.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

struct TNamedEntity {
  std::string_view Name;
  uint32_t Code;
};
// Names stand in lower case because the lookup lowers the reference first. One longer than nine
// characters would never be found, given the distance limit in `DecodeEntities`.
constexpr std::array<TNamedEntity, 16> kEntities{{
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"quot", '"'},
    {"apos", '\''},
    {"nbsp", 0xA0},
    {"copy", 0xA9},
    {"reg", 0xAE},
    {"middot", 0xB7},
    {"ldquo", 0x201C},
    {"rdquo", 0x201D},
    {"lsquo", 0x2018},
    {"rsquo", 0x2019},
    {"mdash", 0x2014},
    {"ndash", 0x2013},
    {"hellip", 0x2026},
}};

// Replaces character references in UTF-8 text; one that is not known stays as it stands.
std::string DecodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t end = text.find(';', i);
    if (end == std::string_view::npos || end - i > 10) {
      // Only the ampersand is written, and the scan goes on right behind it. In "a&b&amp;c" the
      // name "b&amp" is unknown, yet the second ampersand still gets its own turn and the result
      // is "a&b&c".
      out += '&';
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    uint32_t code = 0;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      bool valid = !digits.empty();
      for (const char c : digits) {
        const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10)
                              : -1;
        // Testing `code` before it is multiplied keeps it within 32 bits. The last digit can still
        // pass the limit, as in "&#x110000;", and `AppendUtf8` replaces such a code.
        if (value < 0 || code > 0x10FFFF) {
          valid = false;
          break;
        }
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(value);
      }
      if (!valid) code = 0;
    } else {
      const std::string lower = Lower(name);
      for (const TNamedEntity& entity : kEntities) {
        if (entity.Name == lower) code = entity.Code;
      }
    }
    if (code == 0) {
      out += '&';
      continue;
    }
    // A no-break space becomes a plain blank, because its two UTF-8 bytes would not count as space
    // in `IsSpace`.
    AppendUtf8(out, code == 0xA0 ? ' ' : code);
    i = end;
  }
  return out;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Tags that end the block of text before them.
bool IsBlockTag(const std::string& tag) {
  static constexpr std::array<std::string_view, 24> kBlocks{
      "p",      "div", "li", "ul", "ol",   "tr", "table",  "blockquote", "pre",   "section", "article", "header",
      "footer", "dl",  "dt", "dd", "form", "hr", "center", "nav",        "aside", "main",    "address", "figure"};
  return std::find(kBlocks.begin(), kBlocks.end(), tag) != kBlocks.end();
}

class TConverter {
 public:
  // Keeps only a view, so the text must outlive the converter. `Run` moves the result out, so a
  // converter serves one page.
  explicit TConverter(std::string_view utf8) : page_(utf8) {}

  THtmlText Run() {
    for (size_t i = 0; i < page_.size();) {
      if (page_[i] == '<') {
        i = Tag(i);
      } else {
        const size_t next = std::min(page_.find('<', i), page_.size());
        Text(page_.substr(i, next - i));
        i = next;
      }
    }
    // Text after the last block tag has nothing else to end it.
    EndBlock();
    result_.Title = Collapse(DecodeEntities(title_));
    return std::move(result_);
  }

 private:
  // Handles the markup at `start` and returns where the text goes on.
  size_t Tag(size_t start) {
    if (page_.compare(start, 4, "<!--") == 0) {
      const size_t end = page_.find("-->", start + 4);
      // A comment that never closes takes the rest of the page with it, as does a tag without its
      // ">".
      return end == std::string_view::npos ? page_.size() : end + 3;
    }
    const size_t end = page_.find('>', start);
    if (end == std::string_view::npos) return page_.size();
    std::string_view inside = page_.substr(start + 1, end - start - 1);
    const bool closing = !inside.empty() && inside[0] == '/';
    if (closing) inside.remove_prefix(1);
    size_t name_end = 0;
    while (name_end < inside.size() && !IsSpace(inside[name_end]) && inside[name_end] != '/') ++name_end;
    const std::string tag = Lower(inside.substr(0, name_end));
    if (!closing && (tag == "script" || tag == "style")) {
      // Their content is code, not text: skip to the closing tag.
      const std::string lower = Lower(page_.substr(end));
      // `close` counts from `end`, where the lowered copy starts, so the two are added to get back
      // to a place in the page.
      const size_t close = lower.find("</" + tag);
      if (close == std::string::npos) return page_.size();
      const size_t close_end = page_.find('>', end + close);
      return close_end == std::string_view::npos ? page_.size() : close_end + 1;
    }
    if (tag == "title") {
      in_title_ = !closing;
    } else if (tag == "br") {
      current_ += '\n';
      // A blank waiting before the break would otherwise open the new line.
      pending_space_ = false;
    } else if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
      EndBlock();
      level_ = closing ? 0 : tag[1] - '0';
    } else if (tag == "pre") {
      EndBlock();
      in_pre_ = !closing;
    } else if (IsBlockTag(tag)) {
      EndBlock();
      if (!closing && tag == "li") current_ = "\xE2\x80\xA2 ";  // a bullet
    } else if (tag == "td" || tag == "th") {
      // Keeps neighbouring cells apart: "<td>a</td><td>b</td>" reads "a b".
      if (!closing && !current_.empty()) pending_space_ = true;
    }
    return end + 1;
  }

  void Text(std::string_view raw) {
    if (in_title_) {
      // Kept raw, since a title can arrive in pieces; `Run` decodes and collapses it as a whole.
      title_ += raw;
      return;
    }
    const std::string text = DecodeEntities(raw);
    if (in_pre_) {
      for (const char c : text) {
        if (c != '\r') current_ += c;
      }
      return;
    }
    for (const char c : text) {
      if (IsSpace(c)) {
        pending_space_ = true;
        continue;
      }
      // A run of space is only remembered, and written as one blank when a visible character
      // follows. "Hello <b> big</b>" gives "Hello big", as the flag lasts across inline tags, and
      // a block neither starts nor ends with a blank from it.
      if (pending_space_ && !current_.empty() && current_.back() != '\n' && current_.back() != ' ') current_ += ' ';
      pending_space_ = false;
      current_ += c;
    }
  }

  void EndBlock() {
    // Blanks at the ends of lines carry nothing.
    std::string text;
    size_t line_start = 0;
    while (line_start <= current_.size()) {
      size_t line_end = current_.find('\n', line_start);
      if (line_end == std::string::npos) line_end = current_.size();
      std::string_view line(current_.data() + line_start, line_end - line_start);
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      if (!in_pre_) {
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      }
      // Empty lines are skipped until the first line with text and kept after it; those at the end
      // are cut below. Lines "", "a", "", "b", "" leave "a", "", "b".
      if (!text.empty() || !line.empty()) text += std::string(line) + '\n';
      line_start = line_end + 1;
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // A list item without text has shrunk to its bare bullet by now and makes no block.
    if (!text.empty() && text != "\xE2\x80\xA2") result_.Blocks.push_back({level_, text});
    current_.clear();
    pending_space_ = false;
  }

  static std::string Collapse(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
      if (IsSpace(c)) {
        // Stays false until something is written, so leading space vanishes; trailing space is
        // never written, as no character follows it.
        space = !out.empty();
        continue;
      }
      if (space) out += ' ';
      space = false;
      out += c;
    }
    return out;
  }

  std::string_view page_;
  THtmlText result_;
  std::string current_;
  std::string title_;
  int level_ = 0;
  bool in_title_ = false;
  bool in_pre_ = false;
  bool pending_space_ = false;
};

}  // namespace

TPageEncoding DetectPageEncoding(std::string_view page, std::string_view content_type) {
  if (page.starts_with(kUtf8ByteOrderMark)) return TPageEncoding::kUtf8;
  // The header's charset goes before the one in the page's first 4096 bytes. A name of neither
  // family is passed over, and in the end the bytes decide: valid UTF-8 is taken as such,
  // everything else as GBK.
  for (const std::string& name : {CharsetIn(content_type), CharsetIn(page.substr(0, 4096))}) {
    if (IsUtf8Name(name)) return TPageEncoding::kUtf8;
    if (IsGbkName(name)) return TPageEncoding::kGbk;
  }
  return IsValidUtf8(page) ? TPageEncoding::kUtf8 : TPageEncoding::kGbk;
}

THtmlText HtmlToText(std::string_view page, std::string_view content_type) {
  std::string utf8;
  if (DetectPageEncoding(page, content_type) == TPageEncoding::kUtf8) {
    // The mark is not text and would otherwise open the first block.
    if (page.starts_with(kUtf8ByteOrderMark)) page.remove_prefix(kUtf8ByteOrderMark.size());
    // A page can say UTF-8 and hold other bytes; the view gets replacement characters for them, never broken text.
    utf8 = IsValidUtf8(page) ? std::string(page) : WideToUtf8(WideFromUtf8(page));
  } else {
    utf8 = ToUtf8(page);
  }
  return TConverter(utf8).Run();
}

}  // namespace quorvel
