// Interface identifiers, and their text form: braces around 8-4-4-4-12 upper-case hexadecimal digits.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

struct TGuid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  std::array<uint8_t, 8> Data4{};

  // Reads the text form, in either letter case. It runs while compiling, so a mistyped identifier fails the build.
  static consteval TGuid FromText(std::string_view text);
  std::string Text() const;

  auto operator<=>(const TGuid&) const = default;
};

namespace guid_detail {

consteval uint32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  throw "not a hexadecimal digit";
}

consteval uint32_t HexNumber(std::string_view text, size_t from, size_t digits) {
  uint32_t number = 0;
  for (size_t i = from; i < from + digits; ++i) number = number << 4 | HexDigit(text[i]);
  return number;
}

}  // namespace guid_detail

consteval TGuid TGuid::FromText(std::string_view text) {
  using guid_detail::HexNumber;
  if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
      text[37] != '}') {
    throw "not a GUID in braces";
  }
  TGuid guid;
  guid.Data1 = HexNumber(text, 1, 8);
  guid.Data2 = static_cast<uint16_t>(HexNumber(text, 10, 4));
  guid.Data3 = static_cast<uint16_t>(HexNumber(text, 15, 4));
  constexpr size_t kData4At[] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<uint8_t>(HexNumber(text, kData4At[i], 2));
  return guid;
}

}  // namespace quorvel
