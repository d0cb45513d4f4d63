#include "connections/market/market_packet_filter.h"

#include "base/error.h"
#include "base/inflate.h"
#include "core/host_interfaces.h"
#include "formats/input_bounds.h"

namespace quorvel {

TMarket_PacketFilter::TMarket_PacketFilter(IModuleHost& host)
    : host_(host), refusals_([this](const std::string& text) { host_.WriteLog(text); }) {}

bool TMarket_PacketFilter::AfterReceive(TSocketPacket& packet) {
  if (!packet.IsCompressed()) return true;
  try {
    packet.SetBodyText(Inflate(packet.BodyView(), kMaxInflatedBody));
    return true;
  } catch (const InputRefused& refusal) {
    refusals_.Tell(RefusalText("行情", packet.GetPacketType(), refusal.what()));
    return false;
  }
}

}  // namespace quorvel
