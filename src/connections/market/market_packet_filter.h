// The incoming filter of the "Market" channel: compressed bodies are inflated before anyone reads them.
#pragma once

#include "base/refusal_log.h"
#include "core/interface_module.h"

namespace quorvel {

struct IModuleHost;

class TMarket_PacketFilter final : public TModuleObject<IPacketFilter> {
 public:
  explicit TMarket_PacketFilter(IModuleHost& host);

  bool BeforeSend(TSocketPacket&) override { return true; }
  // The body becomes the inflated data; the compression flag stays as it came. Damaged data throws to the channel.
  // A body that inflates to more than kMaxInflatedBody is refused: told once in the host's log, the packet is not
  // kept (false), the connection stays.
  bool AfterReceive(TSocketPacket& packet) override;

 private:
  IModuleHost& host_;
  TRefusalLog refusals_;
};

}  // namespace quorvel
