// The market objects of the module on the stand-in host's real TCP channel, talking to the practice market server
// whose port QUORVEL_MARKET_PORT names, with the ware table in QUORVEL_MARKET_DATA. The channel writes every packet
// that the objects dispatch into the trace QUORVEL_MARKET_TRACE, where tests/system/test_market.py checks each byte
// against what the server sent; without the variables there is nothing to talk to and the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/text.h"
#include "connections/market/market_common.h"
#include "connections/market/market_jj.h"
#include "connections/market/market_login.h"
#include "connections/market/market_packet_filter.h"
#include "core/packet_size.h"
#include "formats/packet_types.h"
#include "host/message_pump.h"
#include "host/tcp_channel.h"
#include "host/tcp_connection.h"
#include "support/fake_host.h"

namespace quorvel {
namespace {

constexpr uint32_t kPatience = 60000;

// The host starts Winsock in its own program.
const WinsockSession kWinsock;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : value;
}

HostChannelSettings MarketSettings() {
  HostChannelSettings settings;
  settings.Section = "Market";
  settings.Name = "练习行情服务器";
  settings.Host = "127.0.0.1";
  settings.Port = std::atoi(Variable("QUORVEL_MARKET_PORT").c_str());
  settings.TimeOutMs = 10000;
  settings.KeepAliveMs = 200;
  return settings;
}

// Another module of the host: it follows the ware flags and, once it has seen so many, asks for the auction data
// again from inside a delivery. A flag packet reaches it twice: first as the auction data republishes it, then as the
// channel delivers what it received; only the first is inside the auction data's own delivery.
class Follower final : public TModuleObject<IPacketReceiver> {
 public:
  explicit Follower(std::function<void()> request) : request_(std::move(request)) {}
  void OnPacket(TSocketPacket&) override {
    if (++deliveries_ == 2 * kFlagPackets - 1) {
      request_();
      Done = true;
    }
  }

  // Those of the subscription, then a dozen more from the trickle, which toggles one ware's flag each time.
  static constexpr int kFlagPackets = 14;
  bool Done = false;

 private:
  std::function<void()> request_;
  int deliveries_ = 0;
};

// The market objects as the start-up wires them, on a real channel.
struct TMarketClient {
  FakeHost Host;
  TModuleContext Context;
  Trace ChannelTrace{PathFromText(Variable("QUORVEL_MARKET_TRACE"))};
  TcpChannel Channel{"Market", MarketSettings(), ChannelTrace,
                     [this](const std::string& line) { Log.push_back(line); }};
  std::vector<std::string> Log;
  TMarket_PacketSize Size;
  std::unique_ptr<TMarket_Login> Login;
  TMarket_OnLine OnLine;
  TMarket_PacketFilter Filter{Host};
  std::unique_ptr<TMarket_Common> Common;
  std::unique_ptr<TMarket_JJ> JJ;
  Follower Follower{[this] {
    for (const uint16_t packet_type : {PT_JJ_WARE, PT_JJ_EXTRA, PT_JJ_WARE_FLAG}) Request(*JJ, packet_type);
  }};

  TMarketClient() {
    Host.AppPath = Host.DataPath = PathFromText(Variable("QUORVEL_MARKET_DATA"));
    Context.Host = &Host;
    Context.MessageHub = &Host.MessageHub;
    Context.MarketChannel = &Channel;
    Login = std::make_unique<TMarket_Login>(Context);
    Common = std::make_unique<TMarket_Common>(Context);
    JJ = std::make_unique<TMarket_JJ>(Context);
    for (TInterfaceModule* module :
         std::initializer_list<TInterfaceModule*>{&Size, Login.get(), &OnLine, &Filter, Common.get(), JJ.get()}) {
      Channel.AttachModule(*module);
    }
    Channel.Subscribe(*Common, {PT_MARKET_LOGIN, PT_MARKET_STATE, PT_MARKET_UNUSED});
    Channel.Subscribe(*JJ, {PT_JJ_WARE, PT_JJ_QUOTE, PT_JJ_STATE, PT_JJ_EXTRA, PT_JJ_WARE_FLAG});
    Channel.Subscribe(Follower, {PT_JJ_WARE_FLAG});
    Host.MessageHub.RegisterWindow(JJ->GetHandle(), {HM_JJ_REQUEST});
  }

  // The trace says where a request came between the packets.
  void Request(TMarket_Base& market, uint16_t packet_type) {
    ChannelTrace.Line("request",
                      ToHex(std::string{static_cast<char>(packet_type >> 8), static_cast<char>(packet_type)}));
    market.RequestData(nullptr, packet_type);
  }
};

TEST(Conversation, LoginSubscriptionSnapshotAndTrickle) {
  // Only its driver runs it, with the port of the server that it started.
  ASSERT_FALSE(Variable("QUORVEL_MARKET_PORT").empty()) << "no practice server was named";
  TMarketClient client;
  ASSERT_TRUE(client.Login->Execute()) << client.Login->GetLastError() << JoinLines(client.Log);
  EXPECT_TRUE(client.Channel.IsLoggedIn());
  EXPECT_EQ(client.Host.MessagesOf("Waiting"), std::vector<std::string>{"正在登录<GREEN>行情服务器</C>,请稍候..."});
  EXPECT_EQ(client.Login->GetLastError(), "登录[<GREEN>练习行情服务器</C>]成功!") << "the last state the channel gave";
  ASSERT_TRUE(PumpUntil([&] { return !client.Host.Strings["Market.Sta"].empty(); }, kPatience));
  // The trickle changes the states as it goes; the markets stay in the order they first came.
  const TStringList markets = SplitLines(client.Host.Strings["Market.Sta"]);
  ASSERT_EQ(markets.size(), 2u);
  EXPECT_TRUE(markets[0].starts_with("MID=01\x01NAME=竞价交易市场\x01STATE=")) << markets[0];
  EXPECT_TRUE(markets[1].starts_with("MID=02\x01NAME=挂牌交易市场\x01STATE=")) << markets[1];

  client.Host.MessageHub.SendCode(HM_JJ_REQUEST, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return client.Follower.Done; }, kPatience)) << JoinLines(client.Log);
  client.Channel.Disconnect();
}

}  // namespace
}  // namespace quorvel
