// The value types that calls carry besides texts and whole numbers: money in fixed point, and a variant.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorvel {

// Money as the servers count it: a whole number of ten-thousandths, so that amounts never drift as doubles do.
class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromScaled(int64_t ten_thousandths) { return Currency(ten_thousandths); }

  // The amount times 10000.
  constexpr int64_t Scaled() const { return scaled_; }
  // The amount in decimal, without trailing zeros in the fraction: "-12.5", "0.0001", "3".
  std::string Text() const;

  auto operator<=>(const Currency&) const = default;

 private:
  constexpr explicit Currency(int64_t scaled) : scaled_(scaled) {}

  int64_t scaled_ = 0;
};

// A value of any kind that the runtime carries, or none at all (empty), or the null value.
class Variant {
 public:
  struct Null {
    bool operator==(const Null&) const = default;
  };
  using Value = std::variant<std::monostate, Null, bool, int32_t, int64_t, double, Currency, std::string>;

  Variant() = default;
  template <typename Kind>
  requires std::is_constructible_v<Value, Kind> Variant(Kind value) : value_(std::move(value)) {}
  // A literal is a text, never a Boolean.
  Variant(const char* text) : value_(std::string(text)) {}

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsNull() const { return std::holds_alternative<Null>(value_); }
  const Value& Get() const { return value_; }

  bool operator==(const Variant&) const = default;

 private:
  Value value_;
};

}  // namespace quorvel
