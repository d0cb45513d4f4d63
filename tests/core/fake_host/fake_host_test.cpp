// The fake host's channels must deliver as a real one does, or every test built on them proves nothing.
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <cctype>

namespace quorvel {
namespace {

constexpr uint16_t kType = 0x1234;

// Leaves a visible mark in each direction: the header text on sending, capitals on receiving.
class TUpperFilter final : public TModuleObject<IPacketFilter> {
 public:
  bool BeforeSend(TSocketPacket& packet) override {
    packet.SetHeaderText("sent");
    return true;
  }
  bool AfterReceive(TSocketPacket& packet) override {
    std::string body = packet.GetBodyText();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // the bytes of non-ASCII text can have.
    for (char& c : body) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    packet.SetBodyText(body);
    // Compares after the change to capitals, so a received "drop" is refused too.
    return body != "DROP";
  }
};

// Packets and statuses go into one list, which keeps their order; status 5 with the text "好"
// becomes "5好".
class TRecorder final : public TModuleObject<IPacketReceiver, IChannelStatusSink> {
 public:
  std::vector<std::string> seen;
  void OnPacket(TSocketPacket& packet) override { seen.push_back(packet.GetBodyText()); }
  void OnStatus(TChannelStatus status, const std::string& text) override {
    seen.push_back(std::to_string(status) + text);
  }
};

// Publishes a packet of the type it gets, which must reach the others but not itself.
class TRepublisher final : public TModuleObject<IPacketPublisher> {
 public:
  explicit TRepublisher(ITCPService& channel) : channel_(channel) {}
  int received = 0;
  void RequestData(IInterface*, uint16_t) override {}
  void OnPacket(TSocketPacket& packet) override {
    ++received;
    // Has the same type that this object subscribes to, so a channel that handed it back to its
    // publisher would recurse without end.
    TSocketPacket composed(0, packet.GetPacketType());
    composed.SetBodyText("composed");
    channel_.DispatchPacket(composed);
  }

 private:
  ITCPService& channel_;
};

TEST(FakeHost, ChannelsFilterAndDeliverAsARealOneDoes) {
  FakeHost host;
  FakeChannel& channel = host.Channel("Market");
  TUpperFilter filter;
  TRecorder recorder;
  TRepublisher republisher(channel);
  channel.AttachModule(filter);
  channel.AttachModule(recorder);
  // The recorder subscribes before the republisher and so sees the received packet before the one
  // composed in answer to it.
  channel.Subscribe(recorder, {kType});
  channel.Subscribe(republisher, {kType, 1});

  TSocketPacket packet(0, kType);
  packet.SetBodyText("quote");
  channel.Receive(packet);
  // "composed" stays in small letters: a published packet does not pass through AfterReceive.
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"QUOTE", "composed"}));
  EXPECT_EQ(republisher.received, 1) << "its own publication does not come back";
  ASSERT_EQ(channel.Dispatched.size(), 1u);

  packet.SetBodyText("drop");
  channel.Receive(packet);
  EXPECT_EQ(recorder.seen.size(), 2u) << "a filter that refuses stops the packet";

  channel.NotifyStatus(CS_LOGIN_OK, "好");
  EXPECT_EQ(recorder.seen.back(), "5好");
  channel.SendPacket(packet);
  EXPECT_EQ(channel.SentPackets.at(0)->HeaderText().substr(0, 4), "sent");
  // The filter changed the packet that was sent, not the caller's. The explicit length is needed
  // because the literal would otherwise end at its first zero byte.
  EXPECT_EQ(packet.HeaderText().substr(0, 4), std::string_view("\0\0\0\0", 4));

  // The list is compared whole, so the order counts as well. 4660 is kType, 0x1234, in decimal.
  EXPECT_EQ(host.Calls, (std::vector<std::string>{
                            "Market.AttachModule IPacketFilter",
                            "Market.AttachModule IPacketReceiver,IChannelStatusSink",
                            "Market.Subscribe IPacketReceiver,IChannelStatusSink 4660",
                            "Market.Subscribe IPacketPublisher 4660,1",
                            "Market.NotifyStatus 5",
                            "Market.SendPacket 4660",
                        }));
  EXPECT_EQ(host.GetTCPService("Market"), &channel);
}

}  // namespace
}  // namespace quorvel
