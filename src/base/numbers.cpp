#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/text.h"

namespace quorvel {
namespace {

bool SkipPrefix(std::string_view& text, std::string_view prefix) {
  if (!StartsWithText(text, prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// True when the sign that was skipped is a minus.
bool SkipSign(std::string_view& text) {
  return !SkipPrefix(text, "+") && SkipPrefix(text, "-");
}

template <typename Number, typename... Options>
std::optional<Number> ParseWhole(std::string_view text, Options... options) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, options...);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

template <typename Signed>
std::optional<Signed> ParseSigned(std::string_view text) {
  using Unsigned = std::make_unsigned_t<Signed>;
  text = TrimView(text);
  const bool negative = SkipSign(text);
  const bool hexadecimal = SkipPrefix(text, "$") || SkipPrefix(text, "0x");
  const std::optional<Unsigned> size = ParseWhole<Unsigned>(text, hexadecimal ? 16 : 10);
  const Unsigned limit = Unsigned{std::numeric_limits<Signed>::max()} + (negative ? 1 : 0);
  if (!size || (!hexadecimal && *size > limit)) return std::nullopt;
  return static_cast<Signed>(negative ? Unsigned{0} - *size : *size);
}

}  // namespace

std::optional<int32_t> ParseInt(std::string_view text) {
  return ParseSigned<int32_t>(text);
}

std::optional<int64_t> ParseInt64(std::string_view text) {
  return ParseSigned<int64_t>(text);
}

std::optional<double> ParseDecimal(std::string_view text) {
  text = TrimView(text);
  const bool negative = SkipSign(text);
  if (text.starts_with('-')) return std::nullopt;
  const std::optional<double> size = ParseWhole<double>(text);
  if (!size || !std::isfinite(*size)) return std::nullopt;
  return negative ? -*size : *size;
}

std::optional<bool> ParseBoolText(std::string_view text) {
  if (SameText(TrimView(text), "True")) return true;
  if (SameText(TrimView(text), "False")) return false;
  if (const std::optional<double> number = ParseDecimal(text)) return *number != 0;
  return std::nullopt;
}

std::string ZeroPadded(uint32_t number, size_t digits) {
  const std::string text = std::to_string(number);
  return std::string(digits > text.size() ? digits - text.size() : 0, '0') + text;
}

std::string ToHex(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

std::optional<std::string> FromHex(std::string_view digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    const std::optional<uint8_t> byte = ParseWhole<uint8_t>(digits.substr(i, 2), 16);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

std::string SizeText(size_t bytes) {
  constexpr size_t kKb = 1024;
  if (bytes >= kKb * kKb && bytes % (kKb * kKb) == 0) return std::to_string(bytes / kKb / kKb) + "MB";
  if (bytes >= kKb && bytes % kKb == 0) return std::to_string(bytes / kKb) + "KB";
  return std::to_string(bytes) + "字节";
}

}  // namespace quorvel
