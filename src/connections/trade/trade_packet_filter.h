// The trade channel's filter: every outgoing packet carries the trader id in its header and a scrambled body; every
// incoming one is descrambled and inflated. The login reply's first bytes scramble the rest of the connection.
#pragma once

#include <string_view>

#include "base/refusal_log.h"
#include "core/interface_module.h"
#include "formats/scrambler.h"

namespace quorvel {

struct IModuleHost;

class TTrade_PacketFilter final : public TModuleObject<IPacketFilter> {
 public:
  // An empty key gives the default one.
  TTrade_PacketFilter(IModuleHost& host, std::string_view packet_key);

  bool BeforeSend(TSocketPacket& packet) override;
  // A compressed body that does not inflate throws, and leaves the packet as it arrived. One that inflates to more
  // than kMaxInflatedBody is refused: told once in the host's log, the packet is not kept, the connection stays.
  bool AfterReceive(TSocketPacket& packet) override;

  const TEncrypt& Scrambler() const { return scrambler_; }

 private:
  IModuleHost& host_;
  TEncrypt scrambler_;
  TRefusalLog refusals_;
};

}  // namespace quorvel
