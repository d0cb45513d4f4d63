#include "connections/market/market_login.h"

#include <gtest/gtest.h>

#include "core/login_window.h"
#include "formats/packet_types.h"
#include "market_test_support.h"

namespace quorvel {
namespace {

// The login window as the login step sees it: showing it runs what the trader would do.
class FakeLoginWindow final : public ILoginWindow {
 public:
  explicit FakeLoginWindow(std::function<void()> on_show) : on_show_(std::move(on_show)) {}
  int32_t ShowModal() override {
    ++Shown;
    Result = 0;
    if (on_show_) on_show_();
    return Result;
  }
  void SetModalResult(int32_t result) override { Result = result; }

  int Shown = 0;
  int32_t Result = 0;

 private:
  std::function<void()> on_show_;
};

class MarketLogin : public MarketFixture, public testing::Test {
 protected:
  MarketLogin() {
    context_.LoginWindow.SetMaker([this] {
      auto window = std::make_unique<FakeLoginWindow>(on_show_);
      window_ = window.get();
      return window;
    });
  }

  TMarket_Login& Login() {
    if (!login_) login_ = std::make_unique<TMarket_Login>(context_);
    return *login_;
  }
  void SetMode(TLoginMode mode) { host_.SystemParams.LoginMode = mode; }
  std::string LoginBody() {
    TSocketPacket packet;
    EXPECT_TRUE(Login().BuildLoginPacket(packet));
    EXPECT_EQ(packet.GetPacketType(), PT_MARKET_LOGIN);
    return packet.GetBodyText();
  }

  std::function<void()> on_show_;
  FakeLoginWindow* window_ = nullptr;
  std::unique_ptr<TMarket_Login> login_;
};

TEST_F(MarketLogin, TheRequestCarriesTheChannelsCredentialsOrTheAnonymousOnes) {
  EXPECT_EQ(LoginBody(), "UserID=YTCULCJN\x01PassWord=TRELMOVS");
  context_.Settings.AnonymousPassword = "其它";
  channel_.Settings.LoginParams = "username=abc";
  EXPECT_EQ(LoginBody(), "UserID=abc\x01PassWord=其它");
  channel_.Settings.LoginParams = "\"UserName=a b\"; PASSWORD=x;Other=1";
  EXPECT_EQ(LoginBody(), "UserID=a b\x01PassWord=x");
  TSocketPacket packet;
  EXPECT_FALSE(Login().BuildLogoutPacket(packet));
  EXPECT_EQ(Login().GetName(), "Market.Login");
  EXPECT_TRUE(Login().IsNeeded());
}

TEST_F(MarketLogin, TradeOnlyLeavesTheMarketOutUnlessConfigLinksIt) {
  data_.Write("Config.ini", "[System]\r\nTradeModeLinkMarket=0\r\n");
  SetMode(LM_TRADE_ONLY);
  TSocketPacket packet(3, PT_HEARTBEAT);
  const std::string before(packet.Bytes());
  EXPECT_TRUE(Login().BuildLoginPacket(packet));
  EXPECT_EQ(packet.Bytes(), before);
  EXPECT_TRUE(Login().Execute());
  EXPECT_FALSE(channel_.Enabled);
  EXPECT_EQ(host_.Calls, (std::vector<std::string>{"GetAppPath", "Market.BeginLogin"}));

  SetMode(LM_NORMAL);
  EXPECT_EQ(LoginBody(), "UserID=YTCULCJN\x01PassWord=TRELMOVS") << "other modes log in";
}

TEST_F(MarketLogin, ConfigWordsAndMissingFilesKeepTheLink) {
  for (const char* config :
       {"", "[System]\r\nTradeModeLinkMarket=False\r\n", "[System]\r\nTradeModeLinkMarket=2\r\n"}) {
    data_.Write("Config.ini", config);
    EXPECT_TRUE(TMarket_Login(context_).TradeModeLinkMarket()) << config;
  }
}

TEST_F(MarketLogin, NormalAndLinkedTradeOnlyLoginsConnectAndWait) {
  for (const TLoginMode mode : {LM_NORMAL, LM_TRADE_ONLY}) {
    SetMode(mode);
    host_.Messages.clear();
    channel_.ConnectResult = false;
    channel_.LastError = "拒绝连接";
    EXPECT_FALSE(Login().Execute());
    EXPECT_EQ(host_.MessagesOf("Waiting"), std::vector<std::string>{"正在登录<GREEN>行情服务器</C>,请稍候..."});
    EXPECT_EQ(Login().GetLastError(), "登录<GREEN>行情服务器</C>失败!原因:<BR><RED>拒绝连接");
    channel_.ConnectResult = true;
    EXPECT_TRUE(Login().Execute());
  }
  host_.Calls.clear();
  channel_.LoggedIn = true;
  EXPECT_TRUE(Login().Execute());
  EXPECT_EQ(host_.Calls, std::vector<std::string>{"Market.BeginLogin"}) << "already logged in";
  EXPECT_FALSE(context_.LoginWindow.Window());
}

TEST_F(MarketLogin, OfflineTheLoginWindowWaitsForTheChannelsOutcome) {
  SetMode(LM_OFFLINE);
  channel_.Settings.ServerName = "行情";
  TChannelStatus outcome = CS_CONNECT_FAILED;
  on_show_ = [&] {
    Login().OnStatus(CS_CONNECTED, "已连接");
    EXPECT_EQ(window_->Result, 0) << "a connection alone ends nothing";
    Login().OnStatus(outcome, "无法连接");
  };
  EXPECT_FALSE(Login().Execute());
  EXPECT_EQ(window_->Result, kModalCancel);
  const std::string failure = "连接[<GREEN>行情</C>]失败!原因:<BR><RED>无法连接";
  EXPECT_EQ(host_.Strings["SysLogin.LastError"], failure);
  EXPECT_EQ(host_.MessagesOf("CloseWaiting").size(), 1u);
  EXPECT_TRUE(host_.MessagesOf("Error").empty()) << "no error of an earlier pass";

  // The next pass: the login manager freed the window, and the fresh one comes after the last error.
  context_.LoginWindow.Free();
  outcome = CS_LOGIN_OK;
  EXPECT_TRUE(Login().Execute());
  EXPECT_EQ(host_.MessagesOf("Error"), std::vector<std::string>{failure});
  EXPECT_EQ(host_.Strings["SysLogin.LastError"], "");
  EXPECT_EQ(window_->Shown, 1);

  // A window left open is shown again without a second notice.
  EXPECT_TRUE(Login().Execute());
  EXPECT_EQ(window_->Shown, 2);
  EXPECT_EQ(host_.MessagesOf("CloseWaiting").size(), 2u);
}

TEST_F(MarketLogin, ChannelStatesBecomeTheLastError) {
  struct Case {
    TChannelStatus kind;
    const char* error;
    int32_t result;  // in offline mode with a window
  };
  const Case cases[] = {
      {CS_DISCONNECTED, "原因", kModalCancel},
      {CS_TIMEOUT, "连接[<GREEN>行情服务器</C>]超时", kModalCancel},
      {CS_CONNECT_FAILED, "连接[<GREEN>行情服务器</C>]失败!原因:<BR><RED>原因", kModalCancel},
      {CS_LOGIN_OK, "原因", kModalOk},
      {CS_LOGIN_FAILED, "原因", kModalCancel},
      {static_cast<TChannelStatus>(9), "原因", kModalCancel},
  };
  context_.LoginWindow.Ensure();
  for (const TLoginMode mode : {LM_NORMAL, LM_TRADE_ONLY, LM_OFFLINE}) {
    SetMode(mode);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << int{mode} << " kind " << int{c.kind});
      channel_.LoggedIn = true;
      window_->Result = 0;
      host_.Strings.clear();
      Login().OnStatus(c.kind, "原因");
      EXPECT_EQ(Login().GetLastError(), c.error);
      EXPECT_EQ(channel_.LoggedIn, c.kind != CS_DISCONNECTED);
      EXPECT_EQ(window_->Result, mode == LM_OFFLINE ? c.result : 0);
      EXPECT_EQ(host_.Strings.count("SysLogin.LastError"), mode == LM_OFFLINE ? 1u : 0u);
    }
  }
  Login().OnStatus(CS_NONE, "ignored");
  EXPECT_EQ(Login().GetLastError(), "原因");
}

}  // namespace
}  // namespace quorvel
