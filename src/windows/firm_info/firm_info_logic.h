// What the firm-information window lists: the rows made of the firm record that the trade login object publishes
// as "Trade.FirmInfo", and the request that asks the trade server for it again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/host_interfaces.h"

namespace quorvel {

struct TFirmInfoRow {
  std::string Caption;
  std::string Value;
  friend bool operator==(const TFirmInfoRow&, const TFirmInfoRow&) = default;
};

// The list as the window shows it before the first firm record.
std::vector<TFirmInfoRow> DesignedFirmInfoRows();
// The seven rows of a firm record, captions and state words translated. With `second_name` the name row shows the
// second name with the first in parentheses.
std::vector<TFirmInfoRow> FirmInfoRows(std::string_view record, bool second_name, const TWordDictionary& dictionary);
// A decimal text times 100 in the general number format, with the user's decimal separator: "0.85" gives "85".
std::string PercentText(std::string_view decimal, char separator);
// The user's decimal separator.
char UserDecimalSeparator();

// Whether "Config.ini" in the host directory asks for the second name ("FirmName" in section "System").
bool FirmNameOption(IModuleHost& host);
// The current record, when the host holds one.
const char* CurrentFirmRecord(IModuleHost& host);
// Asks the trade channel again, without waiting: the trade login object stores the answer when it comes. False when
// the channel is not connected, so that no answer will come.
bool SendFirmInfoRequest(IModuleHost& host);
// How long an answer is waited for: the trade channel's time-out, or 10 s when it has none.
uint32_t FirmInfoTimeOutMs(IModuleHost& host);

}  // namespace quorvel
