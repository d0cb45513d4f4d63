// The bodies of the trade channel: the requests the module builds, and the replies and server notices it reads.
// Every reader takes the body as it came, whatever its size, and reads only what lies inside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/delimited_text.h"
#include "base/text.h"
#include "formats/field.h"

namespace quorvel {

// What every trade request begins with.
struct TTradeCredentials {
  std::string TraderId;
  std::string Password;
  std::string HostIdent;
};

namespace credentials {
constexpr Field kTraderId{0, 16};
constexpr Field kPassword{16, 15};
constexpr Field kHostIdent{31, 20};
}  // namespace credentials

namespace login_request {
constexpr size_t kSize = 96;
constexpr Field kVersion{51, 25};
constexpr Field kAdapterAddress{76, 20};
}  // namespace login_request

// The log-off request that the channel asks the login object for.
namespace logout_request {
constexpr size_t kSize = 64;
}

// The requests for the trading sections and the firm information.
namespace query_request {
constexpr size_t kSize = 64;
constexpr Field kResultCode{51, 5};
}  // namespace query_request

// The log-off request that the module sends when the host logs off.
namespace logoff_request {
constexpr size_t kSize = 59;
constexpr Field kLoginId{51, 8};
}  // namespace logoff_request

// The record of an accepted login.
struct TTradeLoginReply {
  static constexpr size_t kSize = 263;
  static constexpr Field kKey{0, 16};
  static constexpr Field kServerTime{16, 14};
  static constexpr Field kTradeDate{30, 8};
  static constexpr Field kFirmId{48, 16};
  static constexpr Field kLoginId{68, 10};
  static constexpr Field kLastAddress{78, 20};
  static constexpr Field kLastDate{98, 8};
  static constexpr Field kLastTime{106, 8};
  static constexpr Field kFirmName{114, 30};
  static constexpr Field kFirmControl{144, 50};
  static constexpr Field kRandomNumber{194, 8};
  static constexpr Field kBranchCode{210, 16};
  static constexpr Field kRiskFlag{229, 1};
  static constexpr Field kTraderIdFlag{231, 1};
  static constexpr Field kClientAddress{233, 30};
};

// The start of a login reply, accepted or not, scrambles the rest of the connection.
inline constexpr size_t kConnectionKeySize = 15;

namespace section_record {
constexpr size_t kSize = 35;
constexpr Field kKind{0, 1};
constexpr Field kCode{1, 2};
constexpr Field kName{3, 20};
constexpr Field kStart{23, 6};
constexpr Field kEnd{29, 6};
}  // namespace section_record

// The host values that the section kinds fill, in the order in which they are set.
struct TSectionKind {
  char Kind;
  std::string_view ValueName;
};
inline constexpr std::array<TSectionKind, 4> kSectionKinds{{
    {'2', "Trade.JQSection"},
    {'3', "Trade.GPSection"},
    {'5', "Trade.HGSection"},
    {'7', "Trade.ZSSection"},
}};

// The record of the trader's firm that the firm-information window reads.
namespace firm_info {
constexpr size_t kSize = 375;
constexpr Field kFirmId{0, 16};
constexpr Field kFirmName{16, 100};
constexpr Field kState{116, 1};
constexpr Field kAvailableFunds{155, 15};
constexpr Field kGuaranteeAmount{170, 15};
constexpr Field kPaymentToAdd{185, 15};
constexpr Field kSafetyRatio{200, 15};
constexpr Field kSecondName{275, 100};
}  // namespace firm_info

namespace notice_record {
constexpr size_t kSize = 120;
constexpr Field kCode{20, 10};
constexpr Field kTitle{30, 20};
constexpr Field kText{50, 70};
}  // namespace notice_record

struct TTradeNotice {
  std::string Text;
  std::string Title;
  // Notices of these codes stay until the trader closes them.
  bool KeepOpen = false;
};

// Fill notices are tables: fields end at #1 and records at #6.
inline constexpr char kFillFieldSeparator = '\x01';
inline constexpr char kFillRecordSeparator = '\x06';
inline constexpr std::string_view kFillNoticeTemplate = "您的委托已经成交合同编号为<CONTDT><CONTNO>";

std::string LoginRequestBody(const TTradeCredentials& credentials, std::string_view version,
                             std::string_view adapter_address);
std::string LogoutRequestBody(const TTradeCredentials& credentials);
std::string QueryRequestBody(const TTradeCredentials& credentials);
std::string LogoffRequestBody(const TTradeCredentials& credentials, std::string_view login_id);

// Whether the branch may use this client: always with an empty list, otherwise when the trimmed code is one of the
// comma-separated entries exactly as they stand.
bool IsBranchAllowed(std::string_view check_list, std::string_view branch_code);

// The section texts in the order of kSectionKinds, each entry "[name]09:00:00-11:30:00 ".
std::array<std::string, kSectionKinds.size()> SectionTexts(std::string_view body);

// The notice record: blanks, with the body copied over its start.
std::array<char, notice_record::kSize> NoticeRecord(std::string_view body);
TTradeNotice ReadNotice(std::string_view record);

// One line for each record of a fill notice, the markers of the template filled from its fields; none for a blank
// body or one without records. Past kMaxFillNoticeLines records, a last line tells how many more there are.
TStringList FillNoticeLines(TAnalyzeFormatString& parser, std::string_view body);

// A login id as a number, 0 when it is none. Ids have ten digits, more than 32 bits hold.
int64_t LoginIdNumber(std::string_view text);

}  // namespace quorvel
