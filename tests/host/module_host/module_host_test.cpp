#include "host/module_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "core/host_records.h"
#include "formats/packet_types.h"
#include "support/desktop.h"
#include "support/portable/temp_dir.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

std::wstring ListText(HWND list, int row) {
  std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// The list of the main window whose first line is `heading`.
HWND FindList(HWND window, const std::wstring& heading) {
  for (HWND list = FindWindowExW(window, nullptr, L"ListBox", nullptr); list;
       list = FindWindowExW(window, list, L"ListBox", nullptr)) {
    if (ListText(list, 0) == heading) return list;
  }
  return nullptr;
}

int ListCount(HWND list) {
  return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
}

class ModuleHostTest : public testing::Test {
 protected:
  ModuleHostTest() : trace_(directory_ / "trace.txt"), host_(directory_.Path(), Settings(), Options(), trace_) {}

  HostSettings Settings() const {
    const auto path = directory_.Write("Host.ini",
                                       "[Host]\r\nVersion=6.0.1\r\nIdent=HOST-01\r\n"
                                       "[Trade]\r\nName=交易服务器\r\nPort=9001\r\nTimeOut=3000\r\n"
                                       "Server1=备用,127.0.0.2,9002\r\n"
                                       "[Market]\r\nLoginParams=UserName=abc\r\n"
                                       "[Values]\r\nLogin.Flag=1\r\n[Colors]\r\nKeyFace=$00FF8000\r\n");
    return ReadHostSettings(path);
  }
  static HostOptions Options() {
    HostOptions options;
    options.UserId = "8888000001";
    options.Password = "888888";
    options.Unattended = true;
    return options;
  }

  TempDir directory_;
  Trace trace_;
  ModuleHost host_;
};

TEST_F(ModuleHostTest, HoldsValuesDataAndServerLists) {
  EXPECT_EQ(host_.GetString("Host.Ident"), "HOST-01");
  EXPECT_EQ(host_.GetString("Login.Flag"), "1");
  EXPECT_EQ(host_.GetString("Trade.FirmID"), "");
  host_.SetString("Trade.TraderID", "8888000001");
  host_.SetString("Trade.Password", "888888");
  EXPECT_EQ(host_.GetString("Trade.Password"), "888888");

  TDataInfo data;
  ASSERT_TRUE(host_.GetData("Trade", data));
  ASSERT_TRUE(data.HasPointer());
  EXPECT_EQ(data.Name, "Trade");
  const auto& servers = *static_cast<const TServerList*>(data.PtrValue);
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_EQ(servers[0].Name, "交易服务器");
  EXPECT_EQ(servers[1].Host, "127.0.0.2");
  EXPECT_EQ(servers[1].Address, "");
  EXPECT_EQ(servers[1].Port, 9002);
  EXPECT_FALSE(host_.GetData("Trade.FirmInfo", data));
  static const char kRecord[] = "firm";
  InitDataInfoPointer(data, kRecord);
  host_.SetData("Trade.FirmInfo", data);
  TDataInfo again;
  ASSERT_TRUE(host_.GetData("Trade.FirmInfo", again));
  EXPECT_EQ(again.PtrValue, kRecord);

  host_.GetCredentialStore()->SetPassword("888888");
  EXPECT_EQ(host_.GetCredentialStore()->GetPassword(), "888888");
  EXPECT_EQ(directory_.Read("trace.txt"),
            "value Trade.TraderID=8888000001\nvalue Trade.Password=***\nvalue Credentials.Password=***\n");
}

TEST_F(ModuleHostTest, HandsOutItsDirectoriesParametersAndServices) {
  EXPECT_EQ(host_.GetAppPath(), directory_.Path() / "");
  for (const auto& path : {host_.GetDataPath(), host_.GetImagePath(), host_.GetUserPath()}) {
    EXPECT_TRUE(path.filename().empty()) << path;
    EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
  }
  EXPECT_EQ(host_.GetVersion(), "6.0.1");
  TRunParams params;
  host_.GetRunParams(params);
  EXPECT_EQ(params.UserID, "8888000001");
  EXPECT_EQ(params.Password, "888888");

  ITCPService* trade = host_.GetTCPService("Trade");
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(host_.GetTCPService("Trade"), trade);
  EXPECT_THROW(host_.GetTCPService("Quotes"), Error);
  EXPECT_EQ(trade->GetSettings().ServerName, "交易服务器");
  EXPECT_EQ(trade->GetSettings().TimeOut, 3000);
  EXPECT_EQ(host_.GetTCPService("Market")->GetSettings().LoginParams, "UserName=abc");

  EXPECT_EQ(host_.GetSkinColors()->GetColor("keyface", 7), 0x00FF8000u);
  EXPECT_EQ(host_.GetSkinColors()->GetColor("KeyText", 7), 7u);
  EXPECT_FALSE(host_.FindFormClass("Trade.FrimInfo"));
  host_.RegisterFormClass("Trade.FrimInfo", [] { return std::unique_ptr<TForm>(); });
  EXPECT_TRUE(host_.FindFormClass("Trade.FrimInfo"));
}

TEST_F(ModuleHostTest, AsksForTheAuctionDataOnceTheLoginIsAnnounced) {
  std::vector<UINT> codes;
  const MessageWindow window([&](TMessage& message) { codes.push_back(message.Msg); });
  IMessageHub& hub = *host_.GetMessageHub();
  hub.RegisterWindow(window.Handle(), {HM_LOGIN_DONE, HM_JJ_REQUEST, HM_LOGOFF});

  hub.SendCode(HM_LOGOFF, 0, 0);
  EXPECT_EQ(codes, std::vector<UINT>{HM_LOGOFF});
  hub.PostCode(HM_LOGIN_DONE, 0, 0);
  EXPECT_EQ(codes.size(), 1u);
  for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
  EXPECT_EQ(codes, (std::vector<UINT>{HM_LOGOFF, HM_LOGIN_DONE, HM_JJ_REQUEST}));
  // The host's own log-off goes out once.
  host_.SendLogOff();
  host_.SendLogOff();
  EXPECT_EQ(codes.size(), 4u);
  EXPECT_EQ(directory_.Read("trace.txt"), "code E002\ncode E001\ncode E518\ncode E002\n");
}

TEST_F(ModuleHostTest, AFloodOfRecordsAndValuesFillsTheMainViewAtItsNextRefreshOnly) {
  const HWND records = FindList(host_.Window().Handle(), L"竞价数据 (最新的在前)");
  const HWND values = FindList(host_.Window().Handle(), L"模块发布的值");
  ASSERT_TRUE(records && values);
  for (int i = 0; i < 1000; ++i) {
    TSocketPacket packet(0, PT_JJ_QUOTE);
    packet.SetBodyText("W" + std::to_string(i) + "|5210\x06");
    host_.GetTCPService("Market")->DispatchPacket(packet);
    host_.SetString("Market.Sta", "MID=01\x01STATE=" + std::to_string(i));
  }
  EXPECT_EQ(ListCount(records), 1) << "nothing is filled for each record";
  EXPECT_EQ(ListCount(values), 1);

  ASSERT_TRUE(WaitFor([&] { return ListCount(records) == 301 && ListCount(values) == 2; }));
  EXPECT_EQ(ListText(records, 1), L"0x6601 10 字节  W999|5210.");
  EXPECT_EQ(ListText(records, 300), L"0x6601 10 字节  W700|5210.") << "the newest few hundred";
  EXPECT_EQ(ListText(values, 1), L"Market.Sta = MID=01 STATE=999");
}

}  // namespace
}  // namespace quorvel
