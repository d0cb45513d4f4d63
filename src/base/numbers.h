// Numbers in texts and in little-endian bytes. A text must be the number and nothing else, blanks around it aside.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Decimal with an optional sign, or hexadecimal after "$" or "0x". Hexadecimal may use every bit, as colours do.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
// A finite number with an optional fraction after a point and an optional exponent.
std::optional<double> ParseDecimal(std::string_view text);
// "True" or "False" in any letter case, or a number, which is true unless it is 0.
std::optional<bool> ParseBoolText(std::string_view text);

// The number with zeros in front, up to `digits` digits.
std::string ZeroPadded(uint32_t number, size_t digits);
// A size as the log tells a bound: "4MB", "64KB" or "100字节".
std::string SizeText(size_t bytes);
// Two upper-case hexadecimal digits for each byte.
std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view digits);

// The number at the start of `bytes`; bytes that are missing count as zero.
template <std::unsigned_integral Number>
constexpr Number ReadLittleEndian(std::string_view bytes) {
  Number number = 0;
  for (size_t i = 0; i < sizeof(Number) && i < bytes.size(); ++i) {
    number |= static_cast<Number>(static_cast<Number>(static_cast<unsigned char>(bytes[i])) << (8 * i));
  }
  return number;
}

template <std::unsigned_integral Number>
std::string LittleEndianBytes(Number number) {
  std::string bytes;
  for (size_t i = 0; i < sizeof(Number); ++i) bytes.push_back(static_cast<char>(number >> (8 * i)));
  return bytes;
}

}  // namespace quorvel
