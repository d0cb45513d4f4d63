/*
 * Checks three pieces of the market connection against a fake host and channel: the filter that
 * inflates received bodies, the module that keeps the login reply and the market states, and the
 * base that caches records and publishes packets. The fixture feeds packets straight into common_
 * and reads the outcome from the fakes: channel_ records dispatched packets and reported statuses,
 * host_ the log, the strings and the messages. What common_ keeps carries over from step to step,
 * so the order inside a test matters: a request replays the login reply received last, and new
 * states merge into those already held.
 */
#include "connections/market/market_common.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "connections/market/market_packet_filter.h"
#include "formats/input_bounds.h"
#include "formats/packet_types.h"
#include "market_test_support.h"
#include "support/portable/helpers.h"

namespace quorvel {
namespace {

TEST(MarketPacketFilter, InflatesCompressedBodiesAndKeepsTheFlag) {
  FakeHost host;
  TMarket_PacketFilter filter(host);
  const std::string plain = "W1|1|2\x06" + std::string(3000, 'x');
  // The second body has two bytes, fewer than its zlib form needs for header and checksum, so this
  // pass covers a body that gets shorter when it is inflated.
  for (const std::string& body : {plain, std::string("ab")}) {
    auto packet = MakePacket(PT_JJ_WARE, Deflate(body));
    packet->SetCompressed(true);
    EXPECT_TRUE(filter.AfterReceive(*packet));
    EXPECT_EQ(packet->GetBodyText(), body) << "also when shorter than the compressed data";
    EXPECT_EQ(packet->BodyLength(), body.size());
    // The flag tells how the packet came, not how its body is held now: it stays set although the
    // body is plain.
    EXPECT_TRUE(packet->IsCompressed());
  }
  // Without the flag the body is left alone, whatever its bytes look like.
  auto plain_packet = MakePacket(PT_JJ_WARE, "x\x78\x9C");
  EXPECT_TRUE(filter.AfterReceive(*plain_packet));
  EXPECT_EQ(plain_packet->GetBodyText(), "x\x78\x9C");
  EXPECT_TRUE(filter.BeforeSend(*plain_packet));

  // Data that cannot be inflated throws, whereas a body past the size bound, in the next test,
  // makes AfterReceive return false.
  auto damaged = MakePacket(PT_JJ_WARE, "not zlib");
  damaged->SetCompressed(true);
  EXPECT_THROW(filter.AfterReceive(*damaged), Error);
}

TEST(MarketPacketFilter, ABodyThatInflatesPastItsBoundIsNotKeptAndToldOnce) {
  FakeHost host;
  TMarket_PacketFilter filter(host);
  const auto compressed = [](const std::string& body) {
    auto packet = MakePacket(PT_JJ_QUOTE, Deflate(body));
    packet->SetCompressed(true);
    return packet;
  };
  // The bound is inclusive: a body of exactly kMaxInflatedBody bytes is still taken.
  const std::string at_bound(kMaxInflatedBody, 'a');
  auto packet = compressed(at_bound);
  EXPECT_TRUE(filter.AfterReceive(*packet));
  EXPECT_EQ(packet->BodySize(), kMaxInflatedBody);
  // A bomb of 60 MB, twice, then a good packet.
  for (int i = 0; i < 2; ++i) {
    auto bomb = compressed(std::string(60 * kMb, '\0'));
    EXPECT_FALSE(filter.AfterReceive(*bomb));
  }
  EXPECT_EQ(host.Log, std::vector<std::string>{"行情服务器的包(类型6601)已拒收:解压后超过4MB"});
  auto good = compressed("W1|1");
  EXPECT_TRUE(filter.AfterReceive(*good));
  EXPECT_EQ(good->GetBodyText(), "W1|1");
}

class MarketCommon : public MarketFixture, public testing::Test {
 protected:
  // The packets reach the object as the channel hands them over; the fake channel, not knowing who publishes,
  // would hand its republished packets back to it.
  MarketCommon() {
    channel_.AttachModule(common_);
    channel_.Subscribe(consumer_, {PT_MARKET_LOGIN});
  }

  void Receive(TSocketPacket& packet) { common_.OnPacket(packet); }

  TMarket_Common common_{context_};
  Consumer consumer_;
};

TEST_F(MarketCommon, AnAcceptedLoginCompletesTheChannelAndIsReplayedOnRequest) {
  // No login reply is kept yet, so the request is answered with a login packet that has no body.
  common_.RequestData(nullptr, PT_MARKET_LOGIN);
  ASSERT_EQ(channel_.Dispatched.size(), 1u);
  EXPECT_EQ(channel_.Dispatched[0]->Bytes(), TSocketPacket(0, PT_MARKET_LOGIN).Bytes()) << "the empty reply first";

  // Switched off first, so that the check for Enabled below proves that the accepted reply
  // switched it on.
  channel_.Enabled = false;
  auto reply = MakePacket(PT_MARKET_LOGIN, "welcome");
  reply->SetHeaderText("server");
  Receive(*reply);
  EXPECT_TRUE(channel_.LoggedIn);
  EXPECT_TRUE(channel_.Enabled);
  EXPECT_NE(channel_.LoginTick, 0u);
  ASSERT_EQ(host_.MessageHub.Sent.size(), 1u);
  EXPECT_EQ(host_.MessageHub.Sent[0].Number, HM_MARKET_LOGIN_OK);
  ASSERT_EQ(channel_.Statuses.size(), 1u);
  EXPECT_EQ(channel_.Statuses[0], std::pair(CS_LOGIN_OK, std::string("登录[<GREEN>行情服务器</C>]成功!")));

  common_.RequestData(nullptr, PT_MARKET_LOGIN);
  EXPECT_EQ(channel_.Dispatched.back()->Bytes(), reply->Bytes());
  // One empty reply and one replay make two: the accepted reply itself was kept on arrival, not
  // dispatched.
  EXPECT_EQ(consumer_.Received.size(), 2u);
  EXPECT_EQ(channel_.Statuses.size(), 1u) << "a replay reports nothing";
  common_.RequestData(nullptr, PT_MARKET_STATE);
  EXPECT_EQ(channel_.Dispatched.size(), 2u) << "only the login reply is served";
}

TEST_F(MarketCommon, ARefusedLoginIsLoggedAndReportedAndShownOnlyWhenTheChannelIsOff) {
  const std::string expected = "登录[<GREEN>行情服务器</C>]失败!原因:<BR><RED>用户名错误</C>";
  auto refusal = MakePacket(PT_MARKET_LOGIN, "\xE7\x94\xA8\xE6\x88\xB7\xE5\x90\x8D\xE9\x94\x99\xE8\xAF\xAF");
  // The result code turns the reply into a refusal, and the body supplies the reason that stands
  // in the expected text.
  refusal->SetResultCode("10001");
  Receive(*refusal);
  EXPECT_EQ(host_.Log, std::vector<std::string>{expected});
  EXPECT_EQ(channel_.Statuses.back(), std::pair(CS_LOGIN_FAILED, expected));
  EXPECT_TRUE(host_.MessagesOf("Error").empty());
  EXPECT_FALSE(channel_.LoggedIn);

  channel_.Enabled = false;
  Receive(*refusal);
  EXPECT_EQ(host_.MessagesOf("Error"), std::vector<std::string>{expected});
  EXPECT_TRUE(host_.MessageHub.Sent.empty());
  // A refusal is kept like an accepted reply, so whoever asks later gets it with its code.
  common_.RequestData(nullptr, PT_MARKET_LOGIN);
  EXPECT_EQ(channel_.Dispatched.back()->ResultCode(), "10001");
}

TEST_F(MarketCommon, MarketStatesAreMergedIntoTheHostValue) {
  const auto receive = [&](std::string_view body) { Receive(*MakePacket(PT_MARKET_STATE, body)); };
  receive("MID=1\x01S=a\x06MID=2\x01S=b\x06");
  // The key is compared without regard to case: "mid=1" takes the place of "MID=1" at the head of
  // the list, market 2 stays, and market 3 is appended and given the \x06 that it came without.
  receive("mid=1\x01S=c\x06MID=3\x01S=d");
  EXPECT_EQ(host_.Strings["Market.Sta"], "mid=1\x01S=c\x06\r\nMID=2\x01S=b\x06\r\nMID=3\x01S=d\x06\r\n");
  host_.Strings.clear();
  // A record without MID adds no market, yet the host's value is written again in full. It was
  // cleared just before, so it must come from the module's own list.
  receive("S=none\x06");
  EXPECT_EQ(host_.Strings["Market.Sta"], "mid=1\x01S=c\x06\r\nMID=2\x01S=b\x06\r\nMID=3\x01S=d\x06\r\n");
  receive("");
  Receive(*MakePacket(PT_MARKET_UNUSED, "x"));
  EXPECT_EQ(common_.States().Entries().size(), 3u);
  EXPECT_TRUE(channel_.Dispatched.empty());
  EXPECT_EQ(common_.GetName(), "Market.Common");
}

TEST_F(MarketCommon, MarketStatesPastTheirBoundsAreRefusedAndToldOnce) {
  const auto receive = [&](std::string_view body) { Receive(*MakePacket(PT_MARKET_STATE, body)); };
  const auto markets = [](size_t first, size_t count) {
    std::string body;
    for (size_t i = first; i < first + count; ++i) body += "MID=" + std::to_string(i) + "\x01S=1\x06";
    return body;
  };
  receive(markets(0, kMaxMarkets));
  EXPECT_EQ(common_.States().Entries().size(), kMaxMarkets);
  // The eight bytes "MID=1\x01S=" push the record past the bound. It is sent twice to show that
  // the log gets one line.
  for (int i = 0; i < 2; ++i) receive("MID=1\x01S=" + std::string(kMaxMarketStateRecord, 'x'));
  EXPECT_EQ(common_.States().Entries()[1], "MID=1\x01S=1\x06") << "a record too long changes nothing";
  // Markets 0 to 255 fill the list, so number 256 is the 257th. It is not merely dropped: the
  // whole list goes, and the host's value becomes empty.
  receive(markets(kMaxMarkets, 1));
  EXPECT_TRUE(common_.States().Entries().empty()) << "markets without end release the list";
  EXPECT_EQ(host_.Strings["Market.Sta"], "");
  EXPECT_EQ(host_.Log, (std::vector<std::string>{"行情服务器的包(类型F052)已拒收:一条记录超过4KB",
                                                 "行情服务器的包(类型F052)已拒收:市场超过256个,已释放市场状态"}));
  receive("MID=7\x01S=2");
  EXPECT_EQ(host_.Strings["Market.Sta"], "MID=7\x01S=2\x06\r\n");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The base's own operations, through the smallest object made of it.
class PlainMarket final : public TMarket_Base {
 public:
  using TMarket_Base::Publish;
  using TMarket_Base::TMarket_Base;
  std::string GetName() override { return "Plain"; }

 protected:
  // Both handlers do nothing, so what the test observes comes from the base's own operations.
  void OnRequest(IInterface*, uint16_t) override {}
  void HandlePacket(TSocketPacket&) override {}
};

TEST(MarketBase, PublishesToTheChannelOrToOneReceiverThatTakesPackets) {
  MarketFixtureHost fixture;
  PlainMarket market(fixture.Context());
  Consumer consumer;
  TMarket_PacketFilter not_a_receiver(*fixture.Context().Host);
  auto packet = MakePacket(PT_JJ_EXTRA, "x");
  market.Publish(*packet, static_cast<IPacketReceiver*>(&consumer));
  // A target that takes no packets gets nothing, and the packet does not fall back to the channel:
  // Dispatched stays empty until Publish is called without a target.
  market.Publish(*packet, static_cast<IPacketFilter*>(&not_a_receiver));
  EXPECT_EQ(consumer.Received.size(), 1u);
  EXPECT_TRUE(fixture.Channel().Dispatched.empty());
  market.Publish(*packet);
  EXPECT_EQ(fixture.Channel().Dispatched.size(), 1u);

  // The number is the position of the key, counted from zero: 0 finds K1 and K2 here, 1 finds K3
  // below. With the record keyed by the name ID, cache A holds three.
  market.ParseA(0, "K1|a\x06K2|b");
  market.ParseB(1, "x|K3");
  market.ParseAByName("ID", "ID=K4 N=1", ';');
  EXPECT_EQ(market.CacheA().Entries().size(), 3u);
  EXPECT_EQ(market.CacheB().Find("K3")->RecordText, "x|K3\x06");
  market.ClearAll();
  EXPECT_TRUE(market.CacheA().Entries().empty());
  EXPECT_TRUE(market.CacheB().Entries().empty());
}

}  // namespace
}  // namespace quorvel
