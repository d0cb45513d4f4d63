#include "market_test_support.h"

namespace quorvel {

std::unique_ptr<TSocketPacket> MakePacket(uint16_t type, std::string_view body, char part) {
  auto packet = std::make_unique<TSocketPacket>(0, type);
  packet->SetBodyText(body);
  packet->SetPartFlag(part);
  return packet;
}

void Consumer::OnPacket(TSocketPacket& packet) {
  Received.push_back({packet.GetPacketType(), packet.PartFlag(), packet.GetBodyText()});
  if (OnDelivery) OnDelivery(packet);
}

std::vector<std::string> Consumer::BodiesOf(uint16_t type) const {
  std::vector<std::string> bodies;
  for (const Copy& copy : Received) {
    if (copy.Type == type) bodies.push_back(copy.Body);
  }
  return bodies;
}

MarketFixture::MarketFixture() : channel_(host_.Channel("Market")) {
  channel_.Settings.ServerName = "行情服务器";
  host_.DataPath = data_.Path();
  host_.AppPath = data_.Path();
  context_.Host = &host_;
  context_.MessageHub = &host_.MessageHub;
  context_.MarketChannel = &channel_;
}

}  // namespace quorvel
