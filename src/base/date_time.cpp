#include "base/date_time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {
namespace {

constexpr bool Within(int number, int low, int high) {
  return number >= low && number <= high;
}

}  // namespace

bool TDateTime::IsValid() const {
  return Within(Year, 1, 9999) && Within(Month, 1, 12) && Within(Day, 1, 31) &&
         (std::chrono::year(Year) / Month / Day).ok() && Within(Hour, 0, 23) && Within(Minute, 0, 59) &&
         Within(Second, 0, 59) && Within(Millisecond, 0, 999);
}

std::string TDateTime::DateText() const {
  return FormatDateText(ZeroPadded(Year, 4) + ZeroPadded(Month, 2) + ZeroPadded(Day, 2));
}

std::string TDateTime::TimeText() const {
  return FormatTimeText(ZeroPadded(Hour, 2) + ZeroPadded(Minute, 2) + ZeroPadded(Second, 2));
}

TDateTime LocalNow() {
  using std::chrono::system_clock;
  const system_clock::time_point now = system_clock::now();
  const auto second = std::chrono::floor<std::chrono::seconds>(now);
  const std::time_t time = system_clock::to_time_t(second);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  const auto millisecond = static_cast<int>(std::chrono::floor<std::chrono::milliseconds>(now - second).count());
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     millisecond};
}

std::optional<TDateTime> ParseDateTimeDigits(std::string_view digits) {
  if (digits.size() != 14 || !std::ranges::all_of(digits, IsDigit)) return std::nullopt;
  const auto number = [&](size_t offset, size_t size) { return ParseInt(digits.substr(offset, size)).value_or(0); };
  const TDateTime moment{number(0, 4), number(4, 2), number(6, 2), number(8, 2), number(10, 2), number(12, 2)};
  if (!moment.IsValid()) return std::nullopt;
  return moment;
}

std::string FormatDateText(std::string_view text) {
  if (text.size() != 8) return std::string(text);
  return FormatText("%s-%s-%s", {text.substr(0, 4), text.substr(4, 2), text.substr(6)});
}

std::string FormatTimeText(std::string_view text) {
  const std::string padded = std::string("000000").append(text);
  const std::string_view digits = std::string_view(padded).substr(text.size());
  return FormatText("%s:%s:%s", {digits.substr(0, 2), digits.substr(2, 2), digits.substr(4)});
}

std::string FormatDurationText(int32_t seconds) {
  if (seconds <= 0) return "0";
  std::string text;
  const auto add = [&](int32_t count, size_t digits, std::string_view unit) {
    if (count != 0) text.append(ZeroPadded(count, digits)).append(unit);
  };
  add(seconds / 86400, 1, "天");
  add(seconds / 3600 % 24, 2, "小时");
  add(seconds / 60 % 60, 2, "分");
  add(seconds % 60, 2, "秒");
  return text;
}

std::string FormatDurationText(std::string_view seconds) {
  return FormatDurationText(ParseInt(seconds).value_or(0));
}

}  // namespace quorvel
