#include "connections/market/market_packet_filter.h"

#include "base/inflate.h"

namespace quorvel {

bool TMarket_PacketFilter::AfterReceive(TSocketPacket& packet) {
  if (packet.IsCompressed()) packet.SetBodyText(Inflate(packet.BodyView()));
  return true;
}

}  // namespace quorvel
