// The records that the host owns and hands out, and the tables of names and codes that the module and the host share:
// named values, data items, host message codes, channel states and login modes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

struct IUnknown;

namespace quorvel {

// A named data item. The module fills it only through InitDataInfoString and InitDataInfoPointer.
struct TDataInfo {
  std::string Name;
  uint8_t Kinds = 0;  // data_kind bits
  std::string StrValue;
  // The record stays its publisher's and is read in place.
  const void* PtrValue = nullptr;
  IUnknown* IntfValue = nullptr;

  bool HasPointer() const;
};

namespace data_kind {
inline constexpr uint8_t kText = 2;
inline constexpr uint8_t kPointer = 4;
}  // namespace data_kind

inline bool TDataInfo::HasPointer() const {
  return (Kinds & data_kind::kPointer) != 0 && PtrValue != nullptr;
}

// These clear the whole record before they fill it.
void InitDataInfoString(TDataInfo& data, std::string_view text);
void InitDataInfoPointer(TDataInfo& data, const void* pointer);

// What the host was started with.
struct TRunParams {
  uint8_t Mode = 0;
  std::string UserID;
  std::string Password;
  std::string Extra;
  int32_t Number = 0;
  std::string ExtraText;
};

enum TLoginMode : uint8_t {
  LM_NORMAL = 0,      // trade login, then market login and ware-file update
  LM_TRADE_ONLY = 1,  // the market login is skipped unless the host's configuration links it
  LM_OFFLINE = 2,     // market only: the trade step succeeds at once and disables the trade channel
};

// The host's word dictionary: direct translations, then replacements inside texts. Both are name=value lines.
struct TWordDictionary {
  TStringList Words;
  TStringList Replacements;
};

// The word's translation when the words list has one that is not blank (kept as it stands); otherwise the word with
// every replacement applied in list order, in any letter case.
std::string TranslateWord(const TWordDictionary& dictionary, std::string_view word);

// The host's system parameters, read and written in place.
struct TSystemParams {
  uint8_t MarketFlag = 0;
  std::string AgreementURL;
  uint8_t ShowLastLogin = 0;
  std::string SelectedLine;  // empty: the line is chosen automatically
  TStringList LineNames;
  TWordDictionary Dictionary;
  TLoginMode LoginMode = LM_NORMAL;
};

// The settings of one channel, valid for its life.
struct TChannelSettings {
  std::string ServerName;
  // ";"-separated name=value pairs: "UserName" and "Password".
  std::string LoginParams;
  int32_t TimeOut = 0;  // milliseconds
};

// The record behind the data items "Market", "Trade", "Report", "WareParam" and "Operation".
struct TServerEntry {
  std::string Name;
  std::string Host;
  std::string Address;
  int32_t Port = 0;
};
using TServerList = std::vector<TServerEntry>;

enum TChannelStatus : uint8_t {
  CS_NONE = 0,
  CS_CONNECTED = 1,
  CS_DISCONNECTED = 2,
  CS_TIMEOUT = 3,
  CS_CONNECT_FAILED = 4,
  CS_LOGIN_OK = 5,
  CS_LOGIN_FAILED = 6,
};

// Delivered through the message hub to the windows registered for them.
inline constexpr uint32_t HM_FIRST = 0xE001;
inline constexpr uint32_t HM_LOGIN_DONE = 0xE001;
inline constexpr uint32_t HM_LOGOFF = 0xE002;
inline constexpr uint32_t HM_MARKET_LOGIN_OK = 0xE003;
inline constexpr uint32_t HM_TRADE_LOGIN_OK = 0xE004;
inline constexpr uint32_t HM_JJ_REQUEST = 0xE518;
inline constexpr uint32_t HM_REPORT_READY = 0xE565;   // first parameter: the address of the saved path text
inline constexpr uint32_t HM_REPORT_FAILED = 0xE566;  // parameters: the addresses of the date text and the error
inline constexpr uint32_t HM_LAST = 0xEFFF;

// The names of the host's values (IModuleHost::GetString and SetString).
namespace host_value {
inline constexpr std::string_view kTraderID = "Trade.TraderID";
inline constexpr std::string_view kPassword = "Trade.Password";
inline constexpr std::string_view kHostIdent = "Host.Ident";
inline constexpr std::string_view kLoginID = "Trade.LoginID";
inline constexpr std::string_view kFirmID = "Trade.FirmID";
inline constexpr std::string_view kFirmName = "Trade.FirmName";
inline constexpr std::string_view kFirmCtl = "Trade.FirmCtl";
inline constexpr std::string_view kIPAddr = "Trade.IPAddr";
inline constexpr std::string_view kIsRisk = "Trade.isRisk";
inline constexpr std::string_view kTDate = "Trade.TDate";
inline constexpr std::string_view kRandNum = "Trade.RandNum";
inline constexpr std::string_view kJQSection = "Trade.JQSection";
inline constexpr std::string_view kGPSection = "Trade.GPSection";
inline constexpr std::string_view kHGSection = "Trade.HGSection";
inline constexpr std::string_view kZSSection = "Trade.ZSSection";
inline constexpr std::string_view kLastError = "SysLogin.LastError";
inline constexpr std::string_view kMarketSta = "Market.Sta";
inline constexpr std::string_view kInPlugin = "SetInPluginFlag";
inline constexpr std::string_view kParentHandle = "ParentHandle";
inline constexpr std::string_view kLoginFlag = "Login.Flag";
}  // namespace host_value

// The names of the host's data items (IModuleHost::GetData and SetData), all of the pointer kind.
namespace host_data {
inline constexpr std::string_view kLoginRet = "Trade.LoginRet";
inline constexpr std::string_view kFirmInfo = "Trade.FirmInfo";
// The server lists (TServerList).
inline constexpr std::string_view kMarketServers = "Market";
inline constexpr std::string_view kTradeServers = "Trade";
inline constexpr std::string_view kReportServers = "Report";
inline constexpr std::string_view kWareParamServers = "WareParam";
inline constexpr std::string_view kOperationServers = "Operation";
}  // namespace host_data

// The host's channels, by name.
namespace channel_name {
inline constexpr std::string_view kTrade = "Trade";
inline constexpr std::string_view kMarket = "Market";
inline constexpr std::string_view kReport = "Report";
inline constexpr std::string_view kWareParam = "WareParam";
}  // namespace channel_name

}  // namespace quorvel
