// The incoming filter of the "Market" channel: compressed bodies are inflated before anyone reads them.
#pragma once

#include "core/interface_module.h"

namespace quorvel {

class TMarket_PacketFilter final : public TModuleObject<IPacketFilter> {
 public:
  bool BeforeSend(TSocketPacket&) override { return true; }
  // The body becomes the inflated data; the compression flag stays as it came. Damaged data throws to the channel.
  bool AfterReceive(TSocketPacket& packet) override;
};

}  // namespace quorvel
