/*
 * Checks how a firm record of fixed fields becomes display rows, how a refresh request is laid out
 * on the Trade channel, and how the name option and the record are found. FirmRecord writes the
 * fields that FirmInfoRows reads back; a flag picks the form of the name and a dictionary replaces
 * texts. FakeHost supplies strings, channels, settings and data pointers, and its channel keeps
 * the packets sent, so the tests can examine them.
 */
#include "windows/firm_info/firm_info_logic.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "formats/packet_types.h"
#include "formats/trade_bodies.h"
#include "support/fake_host.h"

namespace quorvel {
namespace {

// Starts from a record of blanks, so a field shorter than its place is padded with spaces. The
// funds carry a leading blank on purpose: the row has to show " 1200.50" as "1200.50".
std::string FirmRecord(std::string_view state, std::string_view ratio, std::string_view second_name = {}) {
  std::string record(firm_info::kSize, ' ');
  firm_info::kFirmId.Write(record, "F001");
  firm_info::kFirmName.Write(record, "华东贸易");
  firm_info::kState.Write(record, state);
  firm_info::kAvailableFunds.Write(record, " 1200.50");
  firm_info::kGuaranteeAmount.Write(record, "300.00");
  firm_info::kPaymentToAdd.Write(record, "0.00");
  firm_info::kSafetyRatio.Write(record, ratio);
  firm_info::kSecondName.Write(record, second_name);
  return record;
}

TEST(FirmInfoLogic, TheRecordGivesSevenRowsInOrder) {
  const TWordDictionary none;
  const auto rows = FirmInfoRows(FirmRecord("N", "0.85"), false, none);
  const std::vector<TFirmInfoRow> expected{
      {"交易商编号", "F001"},     {"交易商名称", "华东贸易"}, {"交易状态", "正常"}, {"可用资金余额", "1200.50"},
      {"账面保底金额", "300.00"}, {"应追加货款", "0.00"},     {"资金安全率", "85%"}};
  EXPECT_EQ(rows, expected);

  // Of the states tried, N alone reads as normal; S and a blank both read as suspended.
  EXPECT_EQ(FirmInfoRows(FirmRecord("S", "abc"), false, none)[2].Value, "挂起");
  EXPECT_EQ(FirmInfoRows(FirmRecord(" ", ""), false, none)[2].Value, "挂起");
  EXPECT_EQ(FirmInfoRows(FirmRecord("N", "abc"), false, none)[6].Value, "0%");
  // The ratio is multiplied by 100 and keeps only the decimals it needs: 0.85 gives 85%, 1.2345
  // gives 123.45%, and a text that is no number gives 0%.
  EXPECT_EQ(FirmInfoRows(FirmRecord("N", "1.2345"), false, none)[6].Value, "123.45%");
  // With the flag set, the trimmed second name comes first and the firm name follows in brackets.
  // An empty second name leaves just the brackets.
  EXPECT_EQ(FirmInfoRows(FirmRecord("N", "0", " 分号 "), true, none)[1].Value, "分号(华东贸易)");
  EXPECT_EQ(FirmInfoRows(FirmRecord("N", "0"), true, none)[1].Value, "(华东贸易)");
  EXPECT_EQ(PercentText("0.5", ','), "50%");
}

TEST(FirmInfoLogic, ARejectedReplyShowsEmptyTextsSuspendedAndZero) {
  TWordDictionary dictionary;
  dictionary.Words.push_back("挂起=Suspended");
  dictionary.Words.push_back("交易状态=State");
  // A record of NUL bytes has no state N, so it counts as suspended. The dictionary then
  // translates that value as well as the row's caption.
  const auto rows = FirmInfoRows(std::string(firm_info::kSize, '\0'), false, dictionary);
  EXPECT_EQ(rows[0].Value, "");
  EXPECT_EQ(rows[2], (TFirmInfoRow{"State", "Suspended"}));
  EXPECT_EQ(rows[6].Value, "0%");
}

TEST(FirmInfoLogic, TheRefreshAsksTheTradeChannelWithTheTradersCredentialsAndDoesNotWait) {
  FakeHost host;
  host.Strings["Trade.TraderID"] = "T0001";
  host.Strings["Trade.Password"] = "pw";
  host.Strings["Host.Ident"] = "HOST-7";
  FakeChannel& trade = host.Channel("Trade");
  trade.Connected = true;
  EXPECT_TRUE(SendFirmInfoRequest(host));
  // The packet appears in SentPackets while Requests stays empty: the call sends and returns
  // without waiting for a reply.
  EXPECT_TRUE(trade.Requests.empty());
  ASSERT_EQ(trade.SentPackets.size(), 1u);
  const TSocketPacket& request = *trade.SentPackets[0];
  EXPECT_EQ(request.GetPacketType(), PT_TRADE_FIRM_INFO);
  // The body is 64 bytes with texts at offsets 0, 16, 31 and 51 and NUL everywhere else; "HOST-7"
  // fills bytes 31 to 36. Each replace swaps equal lengths, so the later offsets stay put.
  std::string expected(64, '\0');
  expected.replace(0, 5, "T0001");
  expected.replace(16, 2, "pw");
  expected.replace(31, 6, "HOST-7");
  expected.replace(51, 5, "00000");
  EXPECT_EQ(std::string(request.BodyView()), expected);

  // No answer comes on a channel that is not connected.
  trade.Connected = false;
  EXPECT_FALSE(SendFirmInfoRequest(host));

  // The wait is the channel's own time-out, or 10 s.
  EXPECT_EQ(FirmInfoTimeOutMs(host), 10000u);
  trade.Settings.TimeOut = 2500;
  EXPECT_EQ(FirmInfoTimeOutMs(host), 2500u);
}

TEST(FirmInfoLogic, TheNameOptionAndTheRecordComeFromTheHost) {
  FakeHost host;
  host.AppPath = std::filesystem::temp_directory_path() / "firm_info_option";
  std::filesystem::create_directories(host.AppPath);
  // A file left by an earlier run would hide the case of the missing file, which has to read as
  // false.
  std::filesystem::remove(host.AppPath / "Config.ini");
  EXPECT_FALSE(FirmNameOption(host));
  WriteFileAtomically(host.AppPath / "Config.ini", "[System]\r\nFirmName=1\r\n");
  EXPECT_TRUE(FirmNameOption(host));
  std::filesystem::remove_all(host.AppPath);

  EXPECT_EQ(CurrentFirmRecord(host), nullptr);
  const std::string record = FirmRecord("N", "1");
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  // EXPECT_EQ compares the addresses here, not the text: the record is used in place, so its
  // buffer has to outlive the host's pointer.
  EXPECT_EQ(CurrentFirmRecord(host), record.data());
}

}  // namespace
}  // namespace quorvel
