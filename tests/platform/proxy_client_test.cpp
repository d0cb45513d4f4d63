#include "platform/proxy_client.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/ini_file.h"
#include "platform/proxy_protocol.h"
#include "platform/this_module.h"
#include "support/loopback.h"
#include "support/portable/helpers.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

TEST(ConnectReply, EndsAtTheBlankLineAndOpensOnlyOn2xx) {
  struct Case {
    std::string head;
    bool accepted;
  };
  const Case cases[] = {
      {"HTTP/1.1 200 Connection established\r\n\r\n", true},
      {"HTTP/1.0 200 OK\n\n", true},
      {"HTTP/1.1 204 x\nVia: a\r\n\n", true},
      {"HTTP/1.1 200 OK\r\n\n", true},
      {"HTTP/1.1 200 OK\n\r\n", true},
      {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n", false},
      {"HTTP/1.1 502 Bad Gateway\r\n\r\n", false},
      {"\n\n", false},
      {"HTTP/1.1 2000 OK\r\n\r\n", false},
  };
  for (const Case& test : cases) {
    const std::string reply = test.head + "\r\n\r\ntunnel";
    ConnectReplyReader reader;
    size_t used = 0;
    while (used < reply.size() && !reader.Feed(reply[used])) ++used;
    EXPECT_EQ(used + 1, test.head.size()) << test.head;
    EXPECT_EQ(reader.Accepted(), test.accepted) << test.head;
  }
  ConnectReplyReader unfinished;
  for (const char byte : "HTTP/1.1 200 OK\r\n\r\r\n"s) unfinished.Feed(byte);
  EXPECT_FALSE(unfinished.Complete());
  EXPECT_FALSE(unfinished.Accepted());
}

TEST(SocksMessages, AreBuiltAndJudgedByteForByte) {
  EXPECT_EQ(socks4::ConnectRequest("10.1.2.3", 0x1F90, "me", false), "\x04\x01\x1F\x90\x0A\x01\x02\x03me\0"s);
  EXPECT_EQ(socks4::ConnectRequest("quote.example", 80, "", true), "\x04\x01\x00\x50\0\0\0\x01\0quote.example\0"s);
  EXPECT_EQ(socks4::ConnectRequest("1.2.3.4", 80, "", true), "\x04\x01\x00\x50\x01\x02\x03\x04\0"s);
  EXPECT_THROW(socks4::ConnectRequest("quote.example", 80, "", false), Error);
  EXPECT_NO_THROW(socks4::CheckReply("\0\x5A\0\0\0\0\0\0"s));
  EXPECT_THROW(socks4::CheckReply("\0\x5B\0\0\0\0\0\0"s), Error);

  EXPECT_EQ(socks5::ConnectRequest("127.0.0.1", 443), "\x05\x01\0\x01\x7F\0\0\x01\x01\xBB"s);
  EXPECT_EQ(socks5::ConnectRequest("ab", 1),
            "\x05\x01\0\x03\x02"
            "ab\0\x01"s);
  EXPECT_EQ(socks5::PasswordRequest("u", "pw"), "\x01\x01u\x02pw"s);
  EXPECT_THROW(socks5::PasswordRequest(std::string(256, 'u'), ""), Error);
  EXPECT_EQ(socks5::CheckChoice("\x05\x02", true), socks5::kUserPassword);
  EXPECT_THROW(socks5::CheckChoice("\x05\x02", false), Error);
  EXPECT_THROW(socks5::CheckChoice("\x05\xFF", true), Error);
  EXPECT_EQ(socks5::CheckReplyHead("\x05\0\0\x01\x7F"s), 5u);
  EXPECT_EQ(socks5::CheckReplyHead("\x05\0\0\x03\x09"s), 11u);
  EXPECT_NE(ErrorOf([] { socks5::CheckReplyHead("\x05\x05\0\x01\0"s); }).find("连接被拒绝"), std::string::npos);
  EXPECT_FALSE(ParseIpv4("1.2.3"));
  EXPECT_FALSE(ParseIpv4("1.2.3.256"));
  EXPECT_FALSE(ParseIpv4("1.2.3.4."));
}

// The settings of these tests go to a file of their own, so that no other test program beside them reads them.
class ProxySettingsFile : public testing::Test {
 protected:
  static constexpr std::string_view kName = "platform_tests.Proxy.ini";
  ProxySettingsFile() : path_(GetModuleFilePath().parent_path() / std::string(kName)) {}
  ~ProxySettingsFile() override { std::filesystem::remove(path_); }

  const TProxySettings& Load(const std::string& lines) {
    std::filesystem::remove(path_);
    if (!lines.empty()) {
      IniFile ini(path_);
      for (const std::string_view line : Split(lines, '|')) {
        const size_t equals = line.find('=');
        ini.WriteString("SocksParam", line.substr(0, equals), line.substr(equals + 1));
      }
      ini.Save();
    }
    LoadProxySettings(kName);
    return ProxySettings;
  }

  std::filesystem::path path_;
};

TEST_F(ProxySettingsFile, ReadsByItsRules) {
  const TProxySettings& none = Load("");
  EXPECT_FALSE(none.UseSocks);
  EXPECT_EQ(none.SocksType, 2);
  EXPECT_EQ(none.SocksHost, "127.0.0.1");
  EXPECT_EQ(none.SocksPort, 1080);
  EXPECT_FALSE(none.SocksAuth);

  EXPECT_EQ(Load("SocksType=7").SocksType, 2);
  EXPECT_EQ(Load("SocksType=-1").SocksType, 255);
  EXPECT_EQ(Load("SocksType=x|SocksPort=y|SocksHost=").SocksPort, 1080);
  EXPECT_EQ(ProxySettings.SocksType, 2);
  EXPECT_EQ(ProxySettings.SocksHost, "127.0.0.1");

  EXPECT_EQ(Load("UseSocks=0|SocksAuth=1|SocksUsername=u|SocksPassword=p").SocksUsername, "");
  EXPECT_EQ(ProxySettings.SocksPassword, "");
  const TProxySettings& blanks = Load("UseSocks=1|SocksAuth=1|SocksUsername= 交易员 |SocksPassword= p w ");
  EXPECT_EQ(blanks.SocksUsername, " 交易员 ");
  EXPECT_EQ(blanks.SocksPassword, " p w ");
}

TEST_F(ProxySettingsFile, APlainPasswordIsReadAndTheNextSaveProtectsIt) {
  Load("UseSocks=1|SocksAuth=1|SocksPassword=密码1");
  EXPECT_EQ(ProxySettings.SocksPassword, "密码1");
  SaveProxySettings(kName);
  const std::string stored = IniFile(path_).ReadString("SocksParam", "SocksPassword");
  EXPECT_TRUE(stored.starts_with("DPAPI:")) << stored;
  EXPECT_EQ(stored.find("密码1"), std::string::npos);

  ProxySettings = {};
  LoadProxySettings(kName);
  EXPECT_EQ(ProxySettings.SocksPassword, "密码1");
  EXPECT_EQ(PasswordFromText("DPAPI:00"), "");
  EXPECT_EQ(PasswordFromText("DPAPI:zz"), "DPAPI:zz");
}

// A client whose handler goes through a scripted proxy of the given kind.
struct ProxiedClient {
  ProxiedClient(uint16_t proxy_port, uint8_t kind, bool with_password = false) {
    ApplyTo(client, {.UseSocks = true,
                     .SocksType = kind,
                     .SocksHost = " 127.0.0.1 ",
                     .SocksPort = proxy_port,
                     .SocksAuth = with_password,
                     .SocksUsername = " u ",
                     .SocksPassword = "p"});
  }
  static void ApplyTo(TProxyTCPClient& client, const TProxySettings& settings) { client.ApplyProxySettings(&settings); }
  TProxyTCPClient client;
};

TEST(ProxyClient, SpeaksSocks4And4AToTheProxy) {
  std::string request;
  ScriptedPeer proxy([&](uintptr_t connection) {
    request = ScriptedPeer::Read(connection, 10);
    if (request[4] == 0) request += ScriptedPeer::Read(connection, 14);
    ScriptedPeer::Write(connection, "\0\x5A\0\0\0\0\0\0"s);
    ScriptedPeer::ReadToEnd(connection);
  });
  for (const auto& [kind, host, expected] :
       {std::tuple{kProxySocks4, "127.0.0.1", "\x04\x01\x1F\x90\x7F\0\0\x01u\0"s},
        std::tuple{kProxySocks4A, "quote.example", "\x04\x01\x1F\x90\0\0\0\x01u\0quote.example\0"s}}) {
    ProxiedClient proxied(proxy.Port(), kind, true);
    proxied.client.SetHost(host);
    proxied.client.SetPort(8080);
    proxied.client.Connect(5000);
    EXPECT_TRUE(proxied.client.Connected());
    proxied.client.Disconnect();
    EXPECT_TRUE(PumpMessagesUntil([&] { return request == expected; })) << request;
  }
}

TEST(ProxyClient, RefusalsAndSilenceFailTheConnect) {
  struct Case {
    uint8_t kind;
    std::string answer;  // Empty: the proxy says nothing and keeps the line open.
    const char* error;
  };
  const Case cases[] = {
      {kProxyHttp, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", "HTTP proxy recv error"},
      {kProxyHttp, "HTTP/1.1 200 OK\r\n", "HTTP proxy recv error"},
      {kProxyHttp, "", "HTTP proxy recv error"},
      {kProxySocks5, "\x05\xFF", "SOCKS5代理要求用户名和密码"},
      {kProxySocks5, "\x05\x00\x05\x05\x00\x01\0\0\0\0\0\0"s, "连接被拒绝"},
      {kProxySocks5, "", "超时"},
      {kProxySocks4, "\0\x5B\0\0\0\0\0\0"s, "SOCKS4代理拒绝连接(91)"},
  };
  for (const Case& test : cases) {
    ScriptedPeer proxy([&](uintptr_t connection) {
      if (test.answer.empty()) {
        ScriptedPeer::ReadToEnd(connection);
        return;
      }
      ScriptedPeer::Read(connection, 3);
      ScriptedPeer::Write(connection, test.answer);
    });
    ProxiedClient proxied(proxy.Port(), test.kind);
    proxied.client.SetHost("127.0.0.1");
    proxied.client.SetPort(9);
    const std::string error = ErrorOf([&] { proxied.client.Connect(300); });
    EXPECT_NE(error.find(test.error), std::string::npos) << error;
    EXPECT_FALSE(proxied.client.Connected());
  }
}

TEST(ProxyClient, AnAbortFromAnotherThreadEndsTheConnectAtOnce) {
  ScriptedPeer silent([](uintptr_t connection) { ScriptedPeer::ReadToEnd(connection); });
  ProxiedClient proxied(silent.Port(), kProxySocks5);
  proxied.client.SetHost("127.0.0.1");
  proxied.client.SetPort(9);
  std::thread aborter([&] {
    PumpMessagesUntil([&] { return silent.Connections() == 1; });
    proxied.client.Abort();
  });
  EXPECT_NE(ErrorOf([&] { proxied.client.Connect(-1); }).find("中断"), std::string::npos);
  aborter.join();
  EXPECT_NE(ErrorOf([&] { proxied.client.Connect(-1); }).find("中断"), std::string::npos);
}

// Names are looked up a bounded number at a time; each lookup gives its turn back, so connects by name go on for
// good, and none of them waits for a turn that a finished lookup still holds.
TEST(ProxyClient, EveryLookupOfANameGivesBackItsTurn) {
  const uint16_t refusing = FreeLoopbackPort();
  for (int i = 0; i < 200; ++i) {
    TcpSocket socket;
    const std::string error = ErrorOf([&] { socket.Connect("localhost", refusing, Deadline::After(10'000)); });
    ASSERT_NE(error.find("连接失败"), std::string::npos) << i << ": " << error;
  }
}

TEST(ProxyClient, WithoutAProxyConnectsStraight) {
  ScriptedPeer server([](uintptr_t connection) { ScriptedPeer::Write(connection, "hi"); });
  TProxyTCPClient client;
  ProxiedClient::ApplyTo(client, {.UseSocks = false});
  EXPECT_FALSE(client.UseSocks());
  client.SetHost("127.0.0.1");
  client.SetPort(server.Port());
  client.Connect(5000);
  EXPECT_EQ(client.Socket().ReceiveExact(2, Deadline::After(5000)), "hi");
  // A name is resolved on a thread of its own, which the connect waits for within its time.
  client.Disconnect();
  client.SetHost("localhost");
  client.Connect(5000);
  EXPECT_EQ(client.Socket().ReceiveExact(2, Deadline::After(5000)), "hi");

  // A kind that names no proxy goes straight too, with the plain handler.
  TProxyTCPClient unknown_kind;
  ProxiedClient::ApplyTo(unknown_kind, {.UseSocks = true, .SocksType = 255, .SocksHost = "127.0.0.1", .SocksPort = 1});
  EXPECT_TRUE(unknown_kind.UseSocks());
  EXPECT_NE(unknown_kind.Handler(), nullptr);
  unknown_kind.SetHost("127.0.0.1");
  unknown_kind.SetPort(server.Port());
  unknown_kind.Connect(5000);
  EXPECT_TRUE(unknown_kind.Connected());

  TProxyTCPClient refused;
  ProxiedClient::ApplyTo(refused, {.UseSocks = false});
  refused.SetHost("127.0.0.1");
  refused.SetPort(FreeLoopbackPort());
  EXPECT_THROW(refused.Connect(5000), Error);
}

}  // namespace
}  // namespace quorvel
