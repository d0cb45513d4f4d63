// The trade objects of the module on the stand-in host's real TCP channel, talking to the practice trade server
// whose port QUORVEL_TRADE_PORT names. tests/system/test_trade.py starts the server, runs these, and then checks
// what the server saw; without the variable there is nothing to talk to and every test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "connections/trade/trade_fixture.h"
#include "connections/trade/trade_login.h"
#include "connections/trade/trade_login_off.h"
#include "connections/trade/trade_packet_filter.h"
#include "core/packet_size.h"
#include "formats/packet_types.h"
#include "host/message_pump.h"
#include "host/tcp_channel.h"
#include "host/tcp_connection.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

constexpr uint32_t kPatience = 30000;

// The host starts Winsock in its own program.
const WinsockSession kWinsock;

int32_t ServerPort() {
  const char* port = std::getenv("QUORVEL_TRADE_PORT");
  return port == nullptr ? 0 : std::atoi(port);
}

HostChannelSettings TradeSettings() {
  HostChannelSettings settings;
  settings.Section = settings.Name = "Trade";
  settings.Name = "练习交易服务器";
  settings.Host = "127.0.0.1";
  settings.Port = ServerPort();
  settings.TimeOutMs = 10000;
  settings.KeepAliveMs = 200;
  return settings;
}

// One client as the start-up wires it, on a real channel; the login window connects when it is shown and waits, as
// its modal loop does, until the channel's report closes it.
struct TTradeClient : TTradeFixture {
  Trace NoTrace;
  TcpChannel Channel{"Trade", TradeSettings(), NoTrace, [this](const std::string& line) { Log.push_back(line); }};
  std::vector<std::string> Log;
  TTrade_PacketSize Size;
  std::unique_ptr<TTrade_Login> Login;
  TTrade_LoginOff LoginOff{Context};
  TTrade_OnLine OnLine;
  TTrade_PacketFilter Filter{Host, ""};

  explicit TTradeClient(std::string password = "888888") {
    Context.TradeChannel = &Channel;
    Host.Strings["Host.Ident"] = "HOST-1";
    Host.Strings["Trade.TraderID"] = "8888000001";
    SetPassword(std::move(password));
    Login = std::make_unique<TTrade_Login>(Context);
    Login->SetPopups(&Popups);
    Channel.Subscribe(*Login,
                      {PT_TRADE_LOGIN, PT_TRADE_SECTIONS, PT_TRADE_FIRM_INFO, PT_TRADE_NOTICE, PT_TRADE_FILL_NOTICE});
    Channel.Subscribe(LoginOff, {PT_TRADE_LOGOUT, PT_TRADE_LOGIN_NOTIFY});
    for (TInterfaceModule* module :
         std::initializer_list<TInterfaceModule*>{&Size, Login.get(), &LoginOff, &OnLine, &Filter}) {
      Channel.AttachModule(*module);
    }
    Host.MessageHub.RegisterWindow(Login->GetHandle(), {HM_LOGIN_DONE, HM_LOGOFF});
    OnWindowShown = [this](TLoginWindowProbe& window) {
      Channel.Connect(false);
      PumpUntil([&] { return window.Result() != TLoginWindowProbe::kUnset; }, kPatience);
    };
  }

  void SetPassword(std::string password) { Host.Strings["Trade.Password"] = std::move(password); }
  bool Until(const std::function<bool()>& done) { return PumpUntil(done, kPatience); }
};

class Conversation : public testing::Test {
 protected:
  void SetUp() override {
    // Only its driver runs it, with the port of the server that it started.
    ASSERT_NE(ServerPort(), 0) << "no practice server was named";
  }
};

TEST_F(Conversation, ARefusedLoginThenAGoodOneThenTheQueriesAndTheNotices) {
  TTradeClient client("wrong");
  EXPECT_FALSE(client.Login->Execute());
  EXPECT_EQ(client.Login->GetLastError(), "登录[<GREEN>练习交易服务器</C>]失败!原因:<BR><RED>交易员密码错误</C>");
  EXPECT_EQ(client.Host.Strings["SysLogin.LastError"], client.Login->GetLastError());

  client.SetPassword("888888");
  ASSERT_TRUE(client.Login->Execute()) << client.Login->GetLastError();
  EXPECT_TRUE(client.Channel.IsLoggedIn());
  EXPECT_EQ(client.Host.Strings["Trade.FirmID"], "8888");
  EXPECT_EQ(client.Host.Strings["Trade.LoginID"], "3000000001");
  EXPECT_EQ(client.Host.Strings["Trade.FirmName"], "练习交易商");
  EXPECT_EQ(client.Host.Strings["Trade.IPAddr"], "127.0.0.1");
  EXPECT_EQ(client.Host.TradeDate.size(), 8u);
  EXPECT_EQ(client.WindowsFreed, 2);

  // After the login sequence: both queries go out under the connection key, so the server understands them.
  client.Host.MessageHub.SendCode(HM_LOGIN_DONE, 0, 0);
  ASSERT_TRUE(client.Until([&] { return client.Popups.Shown.size() == 2; })) << JoinLines(client.Log);
  EXPECT_EQ(client.Host.Strings["Trade.JQSection"], "[早盘]09:00:00-11:30:00 [午盘]13:30:00-15:00:00 ");
  EXPECT_EQ(client.Host.Strings["Trade.HGSection"], "[04]10:00:00-11:00:00 ");
  ASSERT_TRUE(client.Host.Data["Trade.FirmInfo"].HasPointer());
  const std::string_view firm(client.Login->FirmRecord().data(), firm_info::kSize);
  EXPECT_EQ(firm_info::kAvailableFunds.Trimmed(firm), "1250000.50");
  EXPECT_EQ(client.Popups.Shown[0].Title, "交易公告");
  EXPECT_FALSE(client.Popups.Shown[0].KeepOpen);
  EXPECT_EQ(client.Popups.Shown[1].Text,
            "您的委托已经成交合同编号为2026010510086\r\n您的委托已经成交合同编号为2026010510087\r\n");

  // The log-off waits for its answer, which carries the own login id and so ends nothing.
  client.Host.MessageHub.SendCode(HM_LOGOFF, 0, 0);
  EXPECT_EQ(client.Channel.GetLastError(), "");
  EXPECT_TRUE(client.ProcessEnd.Calls.empty());
}

TEST_F(Conversation, ASecondLoginOfTheAccountEndsTheFirstClient) {
  TTradeClient first;
  TTradeClient second;
  ASSERT_TRUE(first.Login->Execute()) << first.Login->GetLastError();
  ASSERT_TRUE(second.Login->Execute()) << second.Login->GetLastError();
  ASSERT_TRUE(first.Until([&] { return !first.ProcessEnd.Calls.empty(); })) << JoinLines(first.Log);
  EXPECT_EQ(
      first.ProcessEnd.Calls,
      (std::vector<std::string>{
          "terminate", "end " + std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ModuleInstance())))}));
  EXPECT_EQ(first.Host.MessagesOf("MessageBox"), std::vector<std::string>{"<RED>您的账户在别处登录,您被迫下线!</C>"});
  EXPECT_TRUE(second.ProcessEnd.Calls.empty());
  EXPECT_EQ(second.Host.Strings["Trade.LoginID"], "3000000002");
}

}  // namespace
}  // namespace quorvel
