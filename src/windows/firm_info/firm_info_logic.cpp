/*
 * Turns a firm record into captioned text rows, and asks the trade server for a fresh record
 * through the host's trade channel. The two halves meet only in the host: SendFirmInfoRequest
 * returns without an answer, and CurrentFirmRecord hands out what the host holds at the moment of
 * the call.
 */
#include "windows/firm_info/firm_info_logic.h"

#include <windows.h>

#include <cstdio>

#include "base/ini_file.h"
#include "base/numbers.h"
#include "formats/packet_types.h"
#include "formats/socket_packet.h"
#include "formats/trade_bodies.h"

namespace quorvel {
namespace {

// Paired by index with `values` in FirmInfoRows, whose loop runs to the size of this array: a
// caption added here needs its value at the same place there.
constexpr const char* kCaptions[] = {"交易商编号",   "交易商名称", "交易状态",  "可用资金余额",
                                     "账面保底金额", "应追加货款", "资金安全率"};

}  // namespace

std::vector<TFirmInfoRow> DesignedFirmInfoRows() {
  return {{"交易商编号", ""},       {"交易商名称", ""},     {"状态", ""},       {"可用资金余额", "0.00"},
          {"账面保底金额", "0.00"}, {"应追加货款", "0.00"}, {"资金安全率", "0"}};
}

std::string PercentText(std::string_view decimal, char separator) {
  // Text that yields no number counts as 0 and shows as "0%"; with ',' as separator "0.125"
  // becomes 12.5 and then "12,5%".
  const double value = ParseDecimal(Trim(decimal)).value_or(0.0) * 100;
  char text[40];
  std::snprintf(text, sizeof(text), "%.15g", value);
  std::string result = text;
  for (char& c : result) {
    if (c == '.') c = separator;
  }
  return result + "%";
}

char UserDecimalSeparator() {
  wchar_t separator[4] = {};
  // The result is a single char, so only the first unit counts, and one outside ASCII falls back
  // to '.'.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) > 0 && separator[0] > 0 &&
      separator[0] < 0x80) {
    return static_cast<char>(separator[0]);
  }
  return '.';
}

std::vector<TFirmInfoRow> FirmInfoRows(std::string_view record, bool second_name, const TWordDictionary& dictionary) {
  using namespace firm_info;
  std::string name = kFirmName.Trimmed(record);
  if (second_name) name = kSecondName.Trimmed(record) + "(" + name + ")";
  // Only "N" is the normal state; an empty field or any other text shows as "挂起".
  const char* state = kState.Trimmed(record) == "N" ? "正常" : "挂起";
  const std::string values[] = {kFirmId.Trimmed(record),
                                name,
                                TranslateWord(dictionary, state),
                                kAvailableFunds.Trimmed(record),
                                kGuaranteeAmount.Trimmed(record),
                                kPaymentToAdd.Trimmed(record),
                                PercentText(kSafetyRatio.Trimmed(record), UserDecimalSeparator())};
  std::vector<TFirmInfoRow> rows;
  for (size_t i = 0; i < std::size(kCaptions); ++i)
    rows.push_back({TranslateWord(dictionary, kCaptions[i]), values[i]});
  return rows;
}

bool FirmNameOption(IModuleHost& host) {
  return IniFile(host.GetAppPath() / "Config.ini").ReadBool("System", "FirmName", false);
}

const char* CurrentFirmRecord(IModuleHost& host) {
  TDataInfo data;
  // No length comes with the pointer: the reader has to take firm_info::kSize bytes, as the
  // window's FillList does.
  if (!host.GetData(std::string(host_data::kFirmInfo), data) || !data.HasPointer()) return nullptr;
  return static_cast<const char*>(data.PtrValue);
}

bool SendFirmInfoRequest(IModuleHost& host) {
  ITCPService* channel = host.GetTCPService(std::string(channel_name::kTrade));
  if (!channel) return false;
  const TTradeCredentials credentials{host.GetString(std::string(host_value::kTraderID)),
                                      host.GetString(std::string(host_value::kPassword)),
                                      host.GetString(std::string(host_value::kHostIdent))};
  const std::string body = QueryRequestBody(credentials);
  TSocketPacket request(body.size(), PT_TRADE_FIRM_INFO);
  std::copy(body.begin(), body.end(), request.Body().begin());
  channel->SendPacket(request);
  // Asked after sending: true means that the channel is up, not that the request arrived.
  return channel->IsConnected();
}

uint32_t FirmInfoTimeOutMs(IModuleHost& host) {
  constexpr uint32_t kDefaultMs = 10000;
  ITCPService* channel = host.GetTCPService(std::string(channel_name::kTrade));
  // A missing channel counts as 0, and a negative setting takes the default too, so the cast never
  // turns one into a huge wait.
  const int32_t time_out = channel ? channel->GetSettings().TimeOut : 0;
  return time_out > 0 ? static_cast<uint32_t>(time_out) : kDefaultMs;
}

}  // namespace quorvel
