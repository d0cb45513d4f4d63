#include "connections/trade/trade_packet_filter.h"

#include <gtest/gtest.h>

#include "base/numbers.h"
#include "formats/input_bounds.h"
#include "formats/packet_types.h"
#include "support/fake_host.h"
#include "support/portable/helpers.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

// The scrambled bytes below were worked out apart from this code, from the rule alone.
constexpr const char* kZerosUnderBaseKey = "30363B34373A3D3231373C35383B3733";
// The connection key that the login replies below carry, and 16 zero bytes scrambled with it.
const std::string kConnectionKey = "Kx7\xFF\xFEQ2mN0pL9aZ";
constexpr const char* kZerosUnderConnectionKey = "783801015537734E31724F3D66604B79";

std::unique_ptr<TSocketPacket> Packet(uint16_t type, std::string_view body) {
  auto packet = std::make_unique<TSocketPacket>(body.size(), type);
  std::ranges::copy(body, packet->Body().begin());
  return packet;
}

std::string BodyHex(const TSocketPacket& packet) {
  return ToHex(packet.BodyView());
}

class TradeFilter : public testing::Test {
 protected:
  TradeFilter() { host.Strings["Trade.TraderID"] = "8888000001"; }

  // What the filter makes of a packet from the server whose body was scrambled with `key`.
  std::unique_ptr<TSocketPacket> Received(uint16_t type, std::string body, std::string_view key,
                                          bool compressed = false, std::string_view result = "00000") {
    TEncrypt(key).Encrypt(body, 0, body.size());
    auto packet = Packet(type, body);
    packet->SetCompressed(compressed);
    packet->SetResultCode(result);
    filter.AfterReceive(*packet);
    return packet;
  }

  FakeHost host;
  TTrade_PacketFilter filter{host, ""};
};

TEST_F(TradeFilter, TheLoginGoesUnderTheBaseKeyAndWhatFollowsUnderTheReplysKey) {
  auto login = Packet(PT_TRADE_LOGIN, std::string(16, '\0'));
  EXPECT_TRUE(filter.BeforeSend(*login));
  EXPECT_EQ(BodyHex(*login), kZerosUnderBaseKey);
  EXPECT_EQ(login->HeaderText(), "8888000001"s + std::string(6, '\0'));

  const auto reply = Received(PT_TRADE_LOGIN, kConnectionKey + "!" + std::string(247, ' '), kDefaultPacketKey);
  EXPECT_EQ(reply->BodyView().substr(0, 16), kConnectionKey + "!");
  EXPECT_EQ(filter.Scrambler().ConnectionKey(), kConnectionKey);

  auto request = Packet(PT_TRADE_SECTIONS, std::string(16, '\0'));
  filter.BeforeSend(*request);
  EXPECT_EQ(BodyHex(*request), kZerosUnderConnectionKey);
  const auto answer = Received(PT_TRADE_SECTIONS, "0123456789", kConnectionKey);
  EXPECT_EQ(answer->BodyView(), "0123456789");

  auto keep_alive = Packet(PT_HEARTBEAT, "");
  filter.BeforeSend(*keep_alive);
  EXPECT_EQ(keep_alive->BodySize(), 0u);

  // The next login starts again from the base key.
  auto again = Packet(PT_TRADE_LOGIN, std::string(16, '\0'));
  filter.BeforeSend(*again);
  EXPECT_EQ(BodyHex(*again), kZerosUnderBaseKey);
}

TEST_F(TradeFilter, ARefusedLoginAlsoSetsTheKey) {
  Received(PT_TRADE_LOGIN, "交易员密码错误", kDefaultPacketKey, false, "10001");
  EXPECT_EQ(filter.Scrambler().ConnectionKey(), "交易员密码错误"s.substr(0, 14));
}

TEST_F(TradeFilter, TheTraderIdIsCutToItsFieldAndAnEmptyOneLeavesTheField) {
  host.Strings["Trade.TraderID"] = "12345678901234567890";
  auto packet = Packet(PT_TRADE_SECTIONS, "");
  filter.BeforeSend(*packet);
  EXPECT_EQ(packet->HeaderText(), "1234567890123456");
  host.Strings["Trade.TraderID"] = "";
  packet->SetHeaderText("keep");
  filter.BeforeSend(*packet);
  EXPECT_EQ(packet->HeaderText(), "keep"s + std::string(12, '\0'));
}

TEST_F(TradeFilter, OnlyTheBytesThatTheHeaderCountsAreScrambled) {
  auto packet = Packet(PT_TRADE_LOGIN, std::string(16, '\0'));
  packet->Header()[0] = 4;  // BodyLength
  filter.BeforeSend(*packet);
  EXPECT_EQ(BodyHex(*packet), std::string(kZerosUnderBaseKey).substr(0, 8) + std::string(24, '0'));

  packet->Header()[0] = 40;  // more than the body holds
  filter.BeforeSend(*packet);
  EXPECT_EQ(BodyHex(*packet), std::string(8, '0') + std::string(kZerosUnderBaseKey).substr(8));
}

TEST_F(TradeFilter, ACompressedBodyIsInflatedAndTheKeyComesFromTheInflatedReply) {
  const std::string record = kConnectionKey + std::string(2000, 'r');
  const auto reply = Received(PT_TRADE_LOGIN, Deflate(record), kDefaultPacketKey, true);
  EXPECT_EQ(reply->BodyView(), record);
  EXPECT_EQ(reply->BodyLength(), record.size());
  EXPECT_EQ(filter.Scrambler().ConnectionKey(), kConnectionKey);

  const std::string big(70000, 'b');
  const auto large = Received(PT_TRADE_NOTICE, Deflate(big), kConnectionKey, true);
  EXPECT_EQ(large->BodySize(), big.size());
  EXPECT_EQ(large->BodyLength(), big.size() - 65536);
}

TEST_F(TradeFilter, ABodyThatInflatesPastItsBoundIsNotKeptAndToldOnceAndTheConnectionGoesOn) {
  const std::string bomb = Deflate(std::string(60 * kMb, '\0'));
  for (int i = 0; i < 3; ++i) {
    std::string scrambled = bomb;
    TEncrypt().Encrypt(scrambled, 0, scrambled.size());
    auto packet = Packet(PT_TRADE_FILL_NOTICE, scrambled);
    packet->SetCompressed(true);
    EXPECT_FALSE(filter.AfterReceive(*packet));
  }
  EXPECT_EQ(host.Log, std::vector<std::string>{"交易服务器的包(类型1607)已拒收:解压后超过4MB"});
  const std::string at_bound(kMaxInflatedBody, 'n');
  EXPECT_EQ(Received(PT_TRADE_NOTICE, Deflate(at_bound), kDefaultPacketKey, true)->BodyView(), at_bound);
}

TEST_F(TradeFilter, ABodyThatDoesNotInflateThrowsAndLeavesThePacketAsItArrived) {
  const std::string compressed = Deflate(kConnectionKey + std::string(300, 'x'));
  for (const std::string& damaged : {compressed.substr(0, compressed.size() / 2), "not zlib data"s, ""s}) {
    std::string scrambled = damaged;
    TEncrypt().Encrypt(scrambled, 0, scrambled.size());
    auto packet = Packet(PT_TRADE_LOGIN, scrambled);
    packet->SetCompressed(true);
    const std::string arrived(packet->Bytes());
    EXPECT_NE(ErrorOf([&] { filter.AfterReceive(*packet); }), "(nothing thrown)");
    EXPECT_EQ(packet->Bytes(), arrived);
    EXPECT_EQ(filter.Scrambler().ConnectionKey(), "");
  }
}

}  // namespace
}  // namespace quorvel
