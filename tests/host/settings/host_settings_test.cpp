#include "host/host_settings.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "host/options.h"
#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

TEST(HostSettings, ReadsServersHostValuesAndTheFurtherServers) {
  const TempDir directory;
  const auto path = directory.Write("Host.ini",
                                    "[Host]\r\nVersion=6.0.1\r\nIdent=HOST-01\r\n"
                                    "[Trade]\r\nName=交易服务器\r\nHost=127.0.0.1\r\nPort=9001\r\nTimeOut=3000\r\n"
                                    "Server1=备用, 127.0.0.2 ,9002\r\nServer2=第三,127.0.0.3\r\n"
                                    "[Market]\r\nPort=9100\r\nLoginParams=UserName=abc;Password=xyz\r\nKeepAlive=0\r\n"
                                    "[Lines]\r\n1=电信\r\n2=联通\r\n[Values]\r\nLogin.Flag=1\r\n");
  const HostSettings settings = ReadHostSettings(path);
  EXPECT_EQ(settings.Version, "6.0.1");
  EXPECT_EQ(settings.Ident, "HOST-01");
  const HostChannelSettings& trade = settings.Server("Trade");
  EXPECT_EQ(trade.Name, "交易服务器");
  EXPECT_EQ(trade.Port, 9001);
  EXPECT_EQ(trade.TimeOutMs, 3000);
  ASSERT_EQ(trade.Servers.size(), 3u);
  EXPECT_EQ(trade.Servers[1].Name, "备用");
  EXPECT_EQ(trade.Servers[1].Host, "127.0.0.2");
  EXPECT_EQ(trade.Servers[1].Port, 9002);
  EXPECT_EQ(trade.Servers[2].Port, 0);
  const HostChannelSettings& market = settings.Server("Market");
  EXPECT_EQ(market.Name, "Market");
  EXPECT_EQ(market.LoginParams, "UserName=abc;Password=xyz");
  EXPECT_EQ(market.KeepAliveMs, 0);
  EXPECT_EQ(settings.Server("Operation").TimeOutMs, 10000);
  EXPECT_EQ(settings.Lines, (TStringList{"电信", "联通"}));
  ASSERT_EQ(settings.Values.size(), 1u);
  EXPECT_EQ(settings.Values[0].Name, "Login.Flag");
}

TEST(HostSettings, AMissingFileIsAnError) {
  const TempDir directory;
  EXPECT_THROW(ReadHostSettings(directory / "Host.ini"), Error);
}

TEST(Options, TakesEveryOptionAndRefusesWhatIsWrong) {
  const HostOptions options = ParseOptions({L"--user", L"8888000001", L"--password", L"密码1", L"--unattended",
                                            L"--exit-after", L"250", L"--trace", L"t.txt", L"--inspect", L"ask"});
  EXPECT_EQ(options.UserId, "8888000001");
  EXPECT_EQ(options.Password, "密码1");
  EXPECT_TRUE(options.Unattended);
  EXPECT_EQ(options.ExitAfterMs, 250u);
  EXPECT_EQ(options.TracePath, L"t.txt");
  EXPECT_EQ(options.InspectPath, L"ask");
  EXPECT_FALSE(ParseOptions({}).ExitAfterMs);

  for (const std::vector<std::wstring>& wrong : std::vector<std::vector<std::wstring>>{{L"--users", L"1"},
                                                                                       {L"--user"},
                                                                                       {L"--exit-after", L"-5"},
                                                                                       {L"--exit-after", L" 5x"},
                                                                                       {L"--trace", L""},
                                                                                       {L"--inspect", L""},
                                                                                       {L"x"}}) {
    EXPECT_THROW(ParseOptions(wrong), Error) << wrong.size();
  }
}

}  // namespace
}  // namespace quorvel
