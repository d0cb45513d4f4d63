// Dates, times and durations as the servers send them and the trader reads them. Dates are always written
// "YYYY-MM-DD" and times "HH:MM:SS", whatever the system's locale says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// A wall-clock time without a zone.
struct TDateTime {
  int Year = 1;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  bool IsValid() const;
  std::string DateText() const;
  std::string TimeText() const;
  auto operator<=>(const TDateTime&) const = default;
};

TDateTime LocalNow();

// Exactly the 14 digits YYYYMMDDhhmmss of a moment that exists.
std::optional<TDateTime> ParseDateTimeDigits(std::string_view digits);

// "20240131" gives "2024-01-31"; a text of any other length stays as it is.
std::string FormatDateText(std::string_view text);
// "93000" gives "09:30:00": the last six characters count, with zeros in front.
std::string FormatTimeText(std::string_view text);
// 90061 gives "1天01小时01分01秒". Units that are zero are left out, and no time at all is "0".
std::string FormatDurationText(int32_t seconds);
std::string FormatDurationText(std::string_view seconds);

}  // namespace quorvel
