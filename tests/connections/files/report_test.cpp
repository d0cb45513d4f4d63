#include "connections/files/report.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"
#include "files_fixture.h"
#include "formats/input_bounds.h"
#include "formats/packet_types.h"
#include "support/portable/helpers.h"

namespace quorvel {
namespace {

class ReportTest : public FilesTest {
 protected:
  ReportTest() { host_.Strings["Trade.TraderID"] = trader_; }
  ~ReportTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / PathFromText(trader_), ignored);
  }

  std::filesystem::path TraderFolder() const { return std::filesystem::temp_directory_path() / PathFromText(trader_); }
  void LoginDone() { SendMessageW(report_->GetHandle(), HM_LOGIN_DONE, 0, 0); }
  // The posted codes of the report, with the text behind their first parameter.
  std::vector<std::pair<uint32_t, std::string>> Posted() const {
    std::vector<std::pair<uint32_t, std::string>> posted;
    for (const auto& code : host_.MessageHub.Posted) {
      posted.emplace_back(code.Number, *reinterpret_cast<const std::string*>(code.First));
    }
    return posted;
  }

  const std::string trader_ = "测试" + std::to_string(GetCurrentProcessId());
  const std::string report_text_ = "结算单 2026-01-05\t资金 1250000.50\n";
};

TEST_F(ReportTest, AfterTheLoginFetchesTheTradingDaysReportOnceAndAnnouncesIt) {
  StartServer();
  EXPECT_GE(report_->DownloadDelayMs(), 1000u);
  EXPECT_LT(report_->DownloadDelayMs(), 3000u);
  LoginDone();
  EXPECT_TRUE(report_->DownloadPending());
  ASSERT_TRUE(PumpMessagesUntil([&] { return !host_.MessageHub.Posted.empty(); }));
  const std::string file = PathToText(TraderFolder() / "JS20260105.xls");
  EXPECT_EQ(Posted(), (std::vector<std::pair<uint32_t, std::string>>{{HM_REPORT_READY, file}}));
  EXPECT_EQ(ReadWholeFile(PathFromText(file)), report_text_);
  EXPECT_EQ(report_->Files(), TStringList{file});
  EXPECT_EQ(Requests(), TStringList{"report 20260105 D"});
  EXPECT_FALSE(report_->DownloadPending());

  // The request went once: a later connection sends nothing but what is asked on it.
  ASSERT_TRUE(report_channel_.Connect(true));
  TDataInfo info;
  InitDataInfoString(info, "20260105");
  EXPECT_TRUE(report_->DownloadReport("daily", info));
  EXPECT_EQ(Requests(), (TStringList{"report 20260105 D", "report 20260105 D"}));
}

TEST_F(ReportTest, TheAutomaticWayReportsARefusalAndKnowsWhenToStayAway) {
  StartServer();
  host_.Strings["Trade.TDate"] = "20260106";
  LoginDone();
  ASSERT_TRUE(PumpMessagesUntil([&] { return !host_.MessageHub.Posted.empty(); }));
  const auto& failed = host_.MessageHub.Posted.back();
  EXPECT_EQ(failed.Number, HM_REPORT_FAILED);
  EXPECT_EQ(*reinterpret_cast<const std::string*>(failed.First), "20260106");
  EXPECT_EQ(*reinterpret_cast<const std::string*>(failed.Second), "没有该日的结算单");
  EXPECT_EQ(host_.Log, TStringList{"没有该日的结算单"});

  // The date that the host noted as fetched is not fetched again, and an offline login fetches nothing.
  WriteFileAtomically(host_.UserPath / "Default.ini", "[Report]\r\nLastDownLoad=20260106\r\n");
  LoginDone();
  ASSERT_TRUE(PumpMessagesUntil([&] { return !report_->DownloadPending(); }));
  EXPECT_EQ(Requests().size(), 1u);
  host_.SystemParams.LoginMode = LM_OFFLINE;
  LoginDone();
  EXPECT_FALSE(report_->DownloadPending());
}

TEST_F(ReportTest, OnDemandAnswersWithTheSavedFileOrTheReason) {
  StartServer();
  TDataInfo info;
  InitDataInfoString(info, "20260105");
  ASSERT_TRUE(report_->DownloadReport("Month", info)) << info.StrValue;
  // Before any automatic download the reports go to the temporary directory itself.
  const std::filesystem::path saved = std::filesystem::temp_directory_path() / "JS20260105.xls";
  EXPECT_EQ(info.StrValue, PathToText(saved));
  EXPECT_EQ(ReadWholeFile(saved), report_text_);
  std::filesystem::remove(saved);

  InitDataInfoString(info, "20260106");
  EXPECT_FALSE(report_->DownloadReport("daily", info));
  EXPECT_EQ(info.StrValue, context_.Texts.Format(S_DownLoad_Report_UnSucceed, {"没有该日的结算单"}));
  EXPECT_TRUE(host_.MessageHub.Posted.empty());

  StartServer(R"(--report-name ..\..\JS20260105)");
  InitDataInfoString(info, "20260105");
  EXPECT_FALSE(report_->DownloadReport("daily", info));
  EXPECT_EQ(info.StrValue,
            context_.Texts.Format(S_DownLoad_Report_UnSucceed, {"结算单文件名[..\\..\\JS20260105.xls]无效"}));

  StopServer();
  EXPECT_FALSE(report_->DownloadReport("daily", info));
  EXPECT_TRUE(info.StrValue.starts_with("登录<GREEN>FTP服务器</C>失败!原因:<BR><RED>")) << info.StrValue;
}

// What stands in the way of the report is a failed report: in the automatic way announced and logged, on demand the
// answer; the file in the way stays as it was.
TEST_F(ReportTest, AReportThatCannotBeStoredIsAFailedReportThatSaysWhy) {
  StartServer();
  const std::string in_the_way = "a file of the trader's";
  WriteFileAtomically(TraderFolder(), in_the_way);
  const std::string cause = FormatText("无法创建目录[%s]:此处已有同名的文件", {PathToText(TraderFolder())});
  LoginDone();
  ASSERT_TRUE(PumpMessagesUntil([&] { return !host_.MessageHub.Posted.empty(); }));
  const auto& failed = host_.MessageHub.Posted.back();
  EXPECT_EQ(failed.Number, HM_REPORT_FAILED);
  EXPECT_EQ(*reinterpret_cast<const std::string*>(failed.First), "20260105");
  EXPECT_EQ(*reinterpret_cast<const std::string*>(failed.Second), cause);
  EXPECT_EQ(host_.Log, TStringList{cause});
  // "Update.log" is the ware files' log: a report is not one of them.
  EXPECT_TRUE(LogLines().empty());
  EXPECT_TRUE(Requests().empty());

  // On demand the report goes to the same folder, and the answer names what is in its way.
  TDataInfo info;
  InitDataInfoString(info, "20260105");
  EXPECT_FALSE(report_->DownloadReport("daily", info));
  EXPECT_EQ(info.StrValue, context_.Texts.Format(S_DownLoad_Report_UnSucceed, {cause}));
  EXPECT_EQ(ReadWholeFile(TraderFolder()), in_the_way);

  // A folder in place of the report itself, once the trader's folder is there.
  std::filesystem::remove(TraderFolder());
  EnsureDirectory(TraderFolder() / "JS20260105.xls");
  InitDataInfoString(info, "20260105");
  EXPECT_FALSE(report_->DownloadReport("daily", info));
  EXPECT_EQ(info.StrValue, context_.Texts.Format(S_DownLoad_Report_UnSucceed,
                                                 {FormatText("无法写入文件[%s]:此处已有同名的文件夹",
                                                             {PathToText(TraderFolder() / "JS20260105.xls")})}));
  EXPECT_EQ(host_.MessageHub.Posted.size(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TraderFolder()), {}), 1);

  // A report that is not due asks nothing of its folder.
  std::filesystem::remove_all(TraderFolder());
  WriteFileAtomically(TraderFolder(), in_the_way);
  WriteFileAtomically(host_.UserPath / "Default.ini", "[Report]\r\nLastDownLoad=20260105\r\n");
  LoginDone();
  ASSERT_TRUE(PumpMessagesUntil([&] { return !report_->DownloadPending(); }));
  EXPECT_EQ(host_.MessageHub.Posted.size(), 1u);
}

TEST_F(ReportTest, ATraderIdThatIsNoPlainNameLeavesTheReportsInTheTemporaryDirectory) {
  host_.Strings["Trade.TraderID"] = "..\\..\\Windows";
  host_.Strings["Trade.TDate"] = "20260106";
  StartServer();
  LoginDone();
  ASSERT_TRUE(PumpMessagesUntil([&] { return !host_.MessageHub.Posted.empty(); }));
  EXPECT_EQ(report_->ReportDir(), std::filesystem::temp_directory_path());
}

TEST_F(ReportTest, ReportsWithoutEndAreRememberedOnlyAsTheLatest) {
  const std::string name = "Bound" + std::to_string(GetCurrentProcessId());
  const std::filesystem::path file = report_->ReportDir() / PathFromText(name + ".xls");
  for (size_t i = 0; i <= kMaxReportFiles; ++i) {
    TSocketPacket packet(0, PT_REPORT);
    packet.SetBodyText(Deflate(std::to_string(i)));
    packet.SetHeaderText(name);
    report_->OnPacket(packet);
  }
  EXPECT_EQ(report_->Files().size(), kMaxReportFiles);
  EXPECT_EQ(ReadWholeFile(file), std::to_string(kMaxReportFiles));
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace quorvel
