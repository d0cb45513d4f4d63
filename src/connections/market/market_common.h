// The market's common data: the reply to the market login, which completes the login, and the market states,
// merged into the host value "Market.Sta".
#pragma once

#include "connections/market/market_base.h"
#include "formats/market_state.h"
#include "formats/socket_packet.h"

namespace quorvel {

class TMarket_Common final : public TMarket_Base {
 public:
  explicit TMarket_Common(TModuleContext& context);

  std::string GetName() override { return "Market.Common"; }

  // The last login reply, accepted or not; an empty accepted one before the first.
  const TSocketPacket& LoginReply() const { return login_reply_; }
  const TMarketStateList& States() const { return states_; }

 protected:
  // The login reply goes to every local subscriber again.
  void OnRequest(IInterface* requester, uint16_t packet_type) override;
  void HandlePacket(TSocketPacket& packet) override;

 private:
  void HandleLoginReply(const TSocketPacket& packet);
  void HandleStates(TSocketPacket& packet);

  TSocketPacket login_reply_;
  TMarketStateList states_;
};

}  // namespace quorvel
