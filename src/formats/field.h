// A fixed-width field of a packet body or a record, and the safe ways to read and fill it. A body that is shorter
// than the field's end gives only the part that it holds, so no reader ever looks past the bytes it was given.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/text.h"

namespace quorvel {

struct Field {
  size_t Offset;
  size_t Size;

  constexpr size_t End() const { return Offset + Size; }

  // The bytes of the field that lie inside the body.
  constexpr std::string_view In(std::string_view body) const {
    if (Offset >= body.size()) return {};
    return body.substr(Offset, std::min(Size, body.size() - Offset));
  }
  constexpr std::span<char> In(std::span<char> body) const {
    if (Offset >= body.size()) return {};
    return body.subspan(Offset, std::min(Size, body.size() - Offset));
  }

  // Without the blanks and control characters around it, zero bytes among them, and without a Chinese character
  // that the field's end cut in two.
  std::string Trimmed(std::string_view body) const { return Trim(WithoutCutCharacter(TrimView(In(body)))); }
  // As much of the text as fits; the rest of the field keeps what it held.
  void Write(std::span<char> body, std::string_view text) const { CopyToField(text, In(body)); }
};

}  // namespace quorvel
