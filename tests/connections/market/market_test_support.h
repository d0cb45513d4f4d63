// What the market tests share: a host with its "Market" channel, packets as the server sends them, and a consumer
// that records what the channel delivers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/module_context.h"
#include "formats/socket_packet.h"
#include "support/fake_host.h"
#include "support/portable/temp_dir.h"

namespace quorvel {

std::unique_ptr<TSocketPacket> MakePacket(uint16_t type, std::string_view body, char part = 'N');

// Another module of the host, subscribed to the market data.
class Consumer final : public TModuleObject<IPacketReceiver> {
 public:
  struct Copy {
    uint16_t Type;
    char Part;
    std::string Body;
  };

  std::vector<Copy> Received;
  // Runs inside each delivery, after it was recorded.
  std::function<void(TSocketPacket&)> OnDelivery;

  void OnPacket(TSocketPacket& packet) override;
  std::vector<std::string> BodiesOf(uint16_t type) const;
};

class MarketFixture {
 public:
  TModuleContext& Context() { return context_; }
  FakeChannel& Channel() { return channel_; }

 protected:
  MarketFixture();

  FakeHost host_;
  FakeChannel& channel_;
  TModuleContext context_;
  TempDir data_;
};

// The same, for a test that needs no fixture class of its own.
class MarketFixtureHost final : public MarketFixture {};

}  // namespace quorvel
