// The auction data: reassembles the five kinds of auction packets, keeps the auction book, and republishes every
// packet with its records composed; on request it publishes the ware snapshot or one of the lists again. It also
// sends the market server the auction subscription when the host asks for it.
#pragma once

#include <memory>
#include <string>

#include "connections/market/market_base.h"
#include "core/ware_tables.h"
#include "formats/auction_book.h"

namespace quorvel {

class TMarket_JJ final : public TMarket_Base {
 public:
  explicit TMarket_JJ(TModuleContext& context);

  std::string GetName() override { return "Market.JJ"; }
  // Also drops every ware record.
  void ClearA() override;

 protected:
  // HM_JJ_REQUEST sends the subscription.
  void OnCommand(TMessage& message) override;
  // 0x6600 publishes a fresh snapshot, 0x6603 and 0x6604 their lists.
  void OnRequest(IInterface* requester, uint16_t packet_type) override;
  void HandlePacket(TSocketPacket& packet) override;

 private:
  // Gathers a part, and takes the text that a last part completes. Throws InputRefused past a bound.
  void Take(TAuctionKind kind, TSocketPacket& packet);
  TComposeContext ComposeContext();
  // The trader's firm, from the trade login's result once there is one.
  std::string OwnFirmId();
  void PublishSnapshot();
  void PublishText(uint16_t packet_type, const std::string& text);
  std::unique_ptr<TSocketPacket> NewPacket(uint16_t packet_type);
  void Subscribe();

  // The tables that the ware table lies in, kept for as long as the auction book reads it.
  TWareTables::TTables tables_;
  TAuctionBook book_;
  TLock extra_lock_;
  TLock flag_lock_;
  std::string own_firm_id_;
};

}  // namespace quorvel
