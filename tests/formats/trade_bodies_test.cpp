/*
 * Checks the fixed width bodies of the trade connection: the requests built from credentials, and
 * the replies, sections, notices and fills read back from bytes. Fields stand at constant offsets,
 * padded with zeros in requests and with blanks in the records made here. The tests go for the
 * edges, where a body is short, a value is wider than its field or a cut falls within a two-byte
 * character. Branch lists and login numbers are checked at the end.
 */
#include "formats/trade_bodies.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/input_bounds.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

// The id has 20 characters, four more than its field, so each request shows the cut to 16.
const TTradeCredentials kCredentials{"12345678901234567890", "secret", "HOST-1"};

std::string Zeros(size_t count) {
  return std::string(count, '\0');
}

TEST(TradeRequests, FieldsStandAtTheirOffsetsAndAreCutToTheirWidths) {
  // The widths are 16, 15, 20, 25 and 20. Every value is filled up with zeros, so a short one does
  // not move the next field.
  EXPECT_EQ(LoginRequestBody(kCredentials, "1.0.20", "00-1A-2B-3C-4D-5E"),
            "1234567890123456"s + "secret" + Zeros(9) + "HOST-1" + Zeros(14) + "1.0.20" + Zeros(19) +
                "00-1A-2B-3C-4D-5E" + Zeros(3));
  EXPECT_EQ(LogoutRequestBody(kCredentials), "1234567890123456"s + "secret" + Zeros(9) + "HOST-1" + Zeros(27));
  // One digit and 50 zeros fill the 51 bytes of the three credential fields; what belongs to the
  // request itself begins after them.
  EXPECT_EQ(QueryRequestBody({"7", "", ""}), "7"s + Zeros(50) + "00000" + Zeros(8));
  EXPECT_EQ(LogoffRequestBody({"7", "", ""}, "3000000001"), "7"s + Zeros(50) + "30000000");
}

TEST(TradeReplies, FieldsOfShortEmptyAndOversizedBodiesAreReadOnlyInside) {
  std::string reply(TTradeLoginReply::kSize, ' ');
  TTradeLoginReply::kFirmId.Write(reply, "  8888 ");
  TTradeLoginReply::kClientAddress.Write(reply, "127.0.0.1");
  EXPECT_EQ(TTradeLoginReply::kFirmId.Trimmed(reply), "8888");
  EXPECT_EQ(TTradeLoginReply::kClientAddress.Trimmed(reply + std::string(5000, 'x')), "127.0.0.1");
  // The address begins at offset 233, so a body of 240 bytes holds seven of its characters and one
  // of 233 bytes none.
  EXPECT_EQ(TTradeLoginReply::kClientAddress.Trimmed(reply.substr(0, 240)), "127.0.0");
  EXPECT_EQ(TTradeLoginReply::kClientAddress.Trimmed(reply.substr(0, 233)), "");
  EXPECT_EQ(TTradeLoginReply::kFirmId.Trimmed(""), "");

  std::string short_body = "ab";
  TTradeLoginReply::kTradeDate.Write(short_body, "20240131");
  firm_info::kSecondName.Write(short_body, "x");
  EXPECT_EQ(short_body, "ab") << "writing outside the body must do nothing";
}

std::string SectionRecord(char kind, std::string_view code, std::string_view name, std::string_view start,
                          std::string_view end) {
  // Starts as blanks, so a value shorter than its field, or an empty one, leaves blanks behind it
  // as padding.
  std::string record(section_record::kSize, ' ');
  record[0] = kind;
  section_record::kCode.Write(record, code);
  section_record::kName.Write(record, name);
  section_record::kStart.Write(record, start);
  section_record::kEnd.Write(record, end);
  return record;
}

TEST(TradeSections, EachKnownKindGetsItsTextAndARemainderIsIgnored) {
  const std::string body = SectionRecord('2', "01", "早盘", "93000", "113000") +
                           SectionRecord('9', "02", "夜盘", "210000", "230000") +
                           SectionRecord('2', "03", "", "130000", "150000") +
                           SectionRecord('7', "04", "交收", "150000", "160000").substr(0, 34);
  using Texts = std::array<std::string, 4>;
  // Kind 2 goes to the first text and, below, kind 5 to the third; kind 9 has no place and is
  // passed over. An empty name is replaced by the code, as in [03], and 93000 gets its leading
  // zero to read 09:30:00. The last record lacks its end and is ignored.
  EXPECT_EQ(SectionTexts(body), (Texts{"[早盘]09:30:00-11:30:00 [03]13:00:00-15:00:00 ", "", "", ""}));
  EXPECT_EQ(SectionTexts(body.substr(0, 70)), (Texts{"[早盘]09:30:00-11:30:00 ", "", "", ""}));
  EXPECT_EQ(SectionTexts(""), Texts{});
  EXPECT_EQ(SectionTexts(SectionRecord('5', "", "", "", "")), (Texts{"", "", "[]00:00:00-00:00:00 ", ""}));
}

TEST(TradeNotices, TheRecordKeepsItsWidthAndTheCodeDecidesWhetherItStays) {
  const auto notice = [](std::string_view code, std::string_view title, std::string_view text) {
    // Code and title take 50 bytes. The record has 120, which leaves 70 for the text.
    std::string body(50, ' ');
    notice_record::kCode.Write(body, code);
    notice_record::kTitle.Write(body, title);
    const auto record = NoticeRecord(body + std::string(text));
    return ReadNotice(std::string_view(record.data(), record.size()));
  };
  // 003 and 004 keep the notice open, and the blank before 004 does not matter.
  EXPECT_TRUE(notice("003", "停盘", "今日停盘").KeepOpen);
  EXPECT_TRUE(notice(" 004", "", "").KeepOpen);
  EXPECT_FALSE(notice("005", "", "").KeepOpen);
  EXPECT_FALSE(notice("", "", "").KeepOpen);
  const TTradeNotice full = notice("001", "通知", std::string(200, 'z'));
  EXPECT_EQ(full.Title, "通知");
  EXPECT_EQ(full.Text, std::string(70, 'z'));
  // The record's end falls on the first byte of a Chinese character: the text ends with the last whole one.
  const TTradeNotice cut = notice("001", "通知", std::string(69, 'z') + "中文");
  EXPECT_EQ(cut.Text, std::string(69, 'z'));
  // One x and 34 characters of two bytes make 69 bytes. The 70th would be half a character and is
  // dropped.
  const TTradeNotice chinese = notice(
      "001", "通知", "x" + std::string("中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文"));
  EXPECT_EQ(chinese.Text, "x中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文中文");

  const auto empty = NoticeRecord("");
  EXPECT_EQ(std::string(empty.data(), empty.size()), std::string(120, ' '));
}

TEST(TradeFillNotices, EachRecordFillsTheMarkersOfItsFields) {
  // One parser serves all the bodies below, so nothing of an earlier body may show in a later one.
  TAnalyzeFormatString parser(kFillFieldSeparator, kFillRecordSeparator);
  // The first record names the fields and each later one is a fill. Values go to their markers by
  // name: CONTDT comes second in the body but first in the sentence.
  EXPECT_EQ(FillNoticeLines(parser,
                            "CONTNO\x01"
                            "CONTDT\x06"
                            "42\x01"
                            "20240131\x06"),
            TStringList{"您的委托已经成交合同编号为2024013142"});
  // A field the body does not have leaves its marker in the line, and the last fill counts without
  // its 0x06.
  EXPECT_EQ(FillNoticeLines(parser,
                            "CONTNO\x06"
                            "7\x06"
                            "8"),
            (TStringList{"您的委托已经成交合同编号为<CONTDT>7", "您的委托已经成交合同编号为<CONTDT>8"}));
  EXPECT_EQ(FillNoticeLines(parser,
                            "contno\x06"
                            "7"),
            TStringList{"您的委托已经成交合同编号为<CONTDT><CONTNO>"})
      << "a marker names its field in the same letter case";
  EXPECT_TRUE(FillNoticeLines(parser,
                              "CONTNO\x01"
                              "CONTDT\x06")
                  .empty());
  EXPECT_TRUE(FillNoticeLines(parser, " \r\n").empty());
  // The text put in for CONTDT looks like two markers, yet the 7 goes only to the marker of the
  // sentence itself, so inserted values are not searched again.
  EXPECT_EQ(FillNoticeLines(parser,
                            "CONTDT\x01"
                            "CONTNO\x06"
                            "<CONTNO><CONTNO>\x01"
                            "7\x06"),
            TStringList{"您的委托已经成交合同编号为<CONTNO><CONTNO>7"})
      << "a value is shown as it stands, markers and all";

  // So many fills that a notice could never show them: the first ones, and how many more.
  for (const size_t rows : {kMaxFillNoticeLines, kMaxFillNoticeLines + 1, size_t{100'000}}) {
    std::string body = "CONTNO\x06";
    for (size_t i = 0; i < rows; ++i) body += std::to_string(i) + "\x06";
    const TStringList lines = FillNoticeLines(parser, body);
    // Past the bound there is one extra line, which gives the number left out. One fill too many
    // already brings it, with the number 1.
    ASSERT_EQ(lines.size(), std::min(rows, kMaxFillNoticeLines + 1)) << rows;
    EXPECT_EQ(lines[kMaxFillNoticeLines - 1],
              "您的委托已经成交合同编号为<CONTDT>" + std::to_string(kMaxFillNoticeLines - 1));
    if (rows > kMaxFillNoticeLines) {
      EXPECT_EQ(lines.back(), "……另有" + std::to_string(rows - kMaxFillNoticeLines) + "笔成交未列出");
    }
  }
}

TEST(TradeBranches, OnlyAnExactEntryOfTheListIsAllowed) {
  const struct {
    const char* list;
    const char* branch;
    bool allowed;
  } cases[] = {
      {"001,002", " 002  ", true}, {"001,002", "003", false}, {"", "003", true},
      {"001, 002", "002", false},  {"001,002", "", false},    {"001,,002", "", true},
  };
  // Blanks around the branch are trimmed, but those in the list are not, so the entry " 002" does
  // not allow 002. An empty list allows 003, while an empty branch needs an empty entry, as
  // between the two commas.
  for (const auto& c : cases) EXPECT_EQ(IsBranchAllowed(c.list, c.branch), c.allowed) << c.list << "|" << c.branch;
}

TEST(TradeLoginIds, TenDigitsAreComparedAsNumbers) {
  // The number is larger than 2147483647, so a signed 32-bit integer could not hold it.
  EXPECT_EQ(LoginIdNumber(" 3000000001 "), 3000000001);
  EXPECT_GT(LoginIdNumber("3000000002"), LoginIdNumber("2999999999"));
  // Text that is not wholly a number gives 0, the same as no text, so a caller cannot tell the two
  // apart.
  EXPECT_EQ(LoginIdNumber("12ab"), 0);
  EXPECT_EQ(LoginIdNumber(""), 0);
}

}  // namespace
}  // namespace quorvel
