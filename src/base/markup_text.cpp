#include "base/markup_text.h"

namespace quorvel {

std::vector<TMarkupToken> MarkupTokens(std::string_view text) {
  std::vector<TMarkupToken> tokens;
  size_t run_start = 0;
  size_t tag_start = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    // Neither "<" nor ">" is ever the second byte of a GBK character, so the bytes can be read one by one.
    if (text[i] == '<') {
      if (tag_start == std::string_view::npos && i > run_start) {
        tokens.push_back({false, text.substr(run_start, i - run_start)});
      }
      tag_start = i;
    } else if (text[i] == '>' && tag_start != std::string_view::npos) {
      tokens.push_back({true, text.substr(tag_start, i + 1 - tag_start)});
      tag_start = std::string_view::npos;
      run_start = i + 1;
    }
  }
  const size_t rest = tag_start != std::string_view::npos ? tag_start : run_start;
  if (rest < text.size()) tokens.push_back({false, text.substr(rest)});
  return tokens;
}

bool ParseMarkupColor(std::string_view literal, uint32_t& color) {
  if (literal.size() < 2 || literal[0] != '$') return false;
  uint64_t value = 0;
  for (const char c : literal.substr(1)) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    value = value * 16 + digit;
    if (value > 0xFFFFFFFFu) return false;
  }
  color = static_cast<uint32_t>(value);
  return true;
}

}  // namespace quorvel
