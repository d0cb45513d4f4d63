#include "formats/trade_bodies.h"

#include <algorithm>

#include "base/date_time.h"
#include "base/numbers.h"
#include "formats/input_bounds.h"

namespace quorvel {
namespace {

std::string CredentialsBody(const TTradeCredentials& credentials, size_t size) {
  std::string body(size, '\0');
  credentials::kTraderId.Write(body, credentials.TraderId);
  credentials::kPassword.Write(body, credentials.Password);
  credentials::kHostIdent.Write(body, credentials.HostIdent);
  return body;
}

// Each marker of the template that names a field takes that field's value, in one pass: a value is shown as it
// stands, so one that holds a marker can neither change the line nor make it grow without end.
std::string FillTemplate(std::string_view pattern, const TStringList& names, std::string_view record) {
  std::string line;
  for (size_t i = 0; i < pattern.size();) {
    const size_t open = pattern.find('<', i);
    const size_t close = open == std::string_view::npos ? open : pattern.find('>', open);
    if (close == std::string_view::npos) {
      line += pattern.substr(i);
      break;
    }
    line += pattern.substr(i, open - i);
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    if (std::ranges::find(names, name) != names.end()) {
      line += GetDelimitedValue(name, record, kFillFieldSeparator);
    } else {
      line += pattern.substr(open, close + 1 - open);
    }
    i = close + 1;
  }
  return line;
}

}  // namespace

std::string LoginRequestBody(const TTradeCredentials& credentials, std::string_view version,
                             std::string_view adapter_address) {
  std::string body = CredentialsBody(credentials, login_request::kSize);
  login_request::kVersion.Write(body, version);
  login_request::kAdapterAddress.Write(body, adapter_address);
  return body;
}

std::string LogoutRequestBody(const TTradeCredentials& credentials) {
  return CredentialsBody(credentials, logout_request::kSize);
}

std::string QueryRequestBody(const TTradeCredentials& credentials) {
  std::string body = CredentialsBody(credentials, query_request::kSize);
  query_request::kResultCode.Write(body, "00000");
  return body;
}

std::string LogoffRequestBody(const TTradeCredentials& credentials, std::string_view login_id) {
  std::string body = CredentialsBody(credentials, logoff_request::kSize);
  logoff_request::kLoginId.Write(body, login_id);
  return body;
}

bool IsBranchAllowed(std::string_view check_list, std::string_view branch_code) {
  if (check_list.empty()) return true;
  const std::string list = std::string(",").append(check_list).append(",");
  const std::string entry = std::string(",").append(TrimView(branch_code)).append(",");
  return FindText(list, entry) != std::string_view::npos;
}

std::array<std::string, kSectionKinds.size()> SectionTexts(std::string_view body) {
  std::array<std::string, kSectionKinds.size()> texts;
  for (size_t offset = 0; offset + section_record::kSize <= body.size(); offset += section_record::kSize) {
    const std::string_view record = body.substr(offset, section_record::kSize);
    const auto kind = std::ranges::find(kSectionKinds, record[0], &TSectionKind::Kind);
    if (kind == kSectionKinds.end()) continue;
    std::string label = section_record::kName.Trimmed(record);
    if (label.empty()) label = section_record::kCode.Trimmed(record);
    texts[kind - kSectionKinds.begin()] +=
        FormatText("[%s]%s-%s ", {label, FormatTimeText(section_record::kStart.Trimmed(record)),
                                  FormatTimeText(section_record::kEnd.Trimmed(record))});
  }
  return texts;
}

std::array<char, notice_record::kSize> NoticeRecord(std::string_view body) {
  std::array<char, notice_record::kSize> record;
  record.fill(' ');
  CopyToField(body, record);
  return record;
}

TTradeNotice ReadNotice(std::string_view record) {
  const std::string code = notice_record::kCode.Trimmed(record);
  return {notice_record::kText.Trimmed(record), notice_record::kTitle.Trimmed(record),
          SameText(code, "003") || SameText(code, "004")};
}

TStringList FillNoticeLines(TAnalyzeFormatString& parser, std::string_view body) {
  TStringList lines;
  if (IsBlankText(body)) return lines;
  parser.Clear();
  if (!parser.Parse(body)) return lines;
  const auto count = static_cast<size_t>(parser.RecordCount());
  for (size_t index = 0; index < std::min(count, kMaxFillNoticeLines); ++index) {
    lines.push_back(FillTemplate(kFillNoticeTemplate, parser.Names(), parser.GetRecord(static_cast<int>(index))));
  }
  if (count > kMaxFillNoticeLines) {
    lines.push_back(FormatText("……另有%s笔成交未列出", {std::to_string(count - kMaxFillNoticeLines)}));
  }
  // The table is read once: a long one keeps no room after it.
  parser.Clear();
  return lines;
}

int64_t LoginIdNumber(std::string_view text) {
  return ParseInt64(text).value_or(0);
}

}  // namespace quorvel
