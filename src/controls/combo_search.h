// The text steps of the combo box's incremental search and completion, apart from any window. Texts are wide, so
// a Chinese character is one unit: it is matched, completed and deleted whole.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace quorvel::combo_search {

// The prefix without its last character.
inline std::wstring DropLastChar(std::wstring text) {
  if (text.empty()) return text;
  const bool pair = text.size() >= 2 && text.back() >= 0xDC00 && text.back() <= 0xDFFF;
  text.resize(text.size() - (pair ? 2 : 1));
  return text;
}

// Removes `count` characters at `start`, as much of them as the text has.
inline std::wstring EraseAt(std::wstring text, size_t start, size_t count) {
  if (start < text.size()) text.erase(start, std::min(count, text.size() - start));
  return text;
}

inline std::wstring InsertAt(std::wstring text, size_t position, wchar_t character) {
  text.insert(std::min(position, text.size()), 1, character);
  return text;
}

// The typed letters as typed, followed by the rest of the item.
inline std::wstring KeepTypedCase(std::wstring_view typed, std::wstring_view item) {
  std::wstring text(typed);
  if (item.size() > typed.size()) text += item.substr(typed.size());
  return text;
}

}  // namespace quorvel::combo_search
