// The trade channel's replies and notices: the login record, the trading sections, notices and fill notices, and the
// branch check.
#include "formats/trade_bodies.h"
#include "base/date_time.h"
#include "base/delimited_text.h"
#include "base/numbers.h"
#include "fuzz_input.h"

using namespace quorvel;

namespace {

constexpr Field kLoginFields[] = {
    TTradeLoginReply::kKey,         TTradeLoginReply::kServerTime,   TTradeLoginReply::kTradeDate,
    TTradeLoginReply::kFirmId,      TTradeLoginReply::kLoginId,      TTradeLoginReply::kLastAddress,
    TTradeLoginReply::kLastDate,    TTradeLoginReply::kLastTime,     TTradeLoginReply::kFirmName,
    TTradeLoginReply::kFirmControl, TTradeLoginReply::kRandomNumber, TTradeLoginReply::kBranchCode,
    TTradeLoginReply::kRiskFlag,    TTradeLoginReply::kTraderIdFlag, TTradeLoginReply::kClientAddress,
};
constexpr Field kFirmFields[] = {firm_info::kFirmId,         firm_info::kFirmName,        firm_info::kState,
                                 firm_info::kAvailableFunds, firm_info::kGuaranteeAmount, firm_info::kPaymentToAdd,
                                 firm_info::kSafetyRatio,    firm_info::kSecondName};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The body, then a branch check list.
  const std::vector<std::string_view> pieces = InputPieces(InputBytes(data, size));
  const std::string_view body = pieces[0];

  // The body is passed as it came, so it can end before a field or in the middle of one; whatever
  // is there, the trimmed value may not exceed the field's size.
  for (const Field& field : kLoginFields) FUZZ_CHECK(field.Trimmed(body).size() <= field.Size);
  ParseDateTimeDigits(TTradeLoginReply::kServerTime.In(body));
  LoginIdNumber(TTradeLoginReply::kLoginId.Trimmed(body));
  // The branch code goes in untrimmed, and the check runs only if the input has a second piece to
  // act as the list.
  if (pieces.size() > 1) IsBranchAllowed(pieces[1], TTradeLoginReply::kBranchCode.In(body));
  for (const Field& field : kFirmFields) ParseDecimal(field.Trimmed(body));

  // The bound lets each byte of the body become two bytes of text, so a 10-byte body allows 20.
  for (const std::string& text : SectionTexts(body)) FUZZ_CHECK(text.size() <= body.size() * 2);

  const auto record = NoticeRecord(body);
  // The view borrows the bytes of record, which is a named local so that they outlive both the
  // call and the check on the notice.
  const TTradeNotice notice = ReadNotice(std::string_view(record.data(), record.size()));
  FUZZ_CHECK(notice.Text.size() <= notice_record::kText.Size && notice.Title.size() <= notice_record::kTitle.Size);

  TAnalyzeFormatString parser(kFillFieldSeparator, kFillRecordSeparator);
  for (const std::string& line : FillNoticeLines(parser, body)) {
    // A line may hold the whole template plus the body twice over: with a body of 10 bytes, 20
    // more than the template.
    FUZZ_CHECK(line.size() <= kFillNoticeTemplate.size() + 2 * body.size());
  }
  for (const std::string& item : SplitDelimited(body, ',')) FUZZ_CHECK(item.size() <= body.size());
  // The result is dropped; the call only has to come back, whatever the bytes are.
  SplitToLines(body, kFillFieldSeparator, "\r\n");
  return 0;
}
