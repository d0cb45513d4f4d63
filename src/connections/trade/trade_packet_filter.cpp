/*
 * Scrambles each outgoing trade packet and undoes that on each incoming one, inflating it when it
 * is compressed. Both directions share one scrambler: sending a login request resets it to the
 * base key, and the login reply then supplies the connection key for later packets. The refusal
 * log writes through the host, so the host has to outlive the filter.
 */
#include "connections/trade/trade_packet_filter.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "base/inflate.h"
#include "core/host_interfaces.h"
#include "formats/input_bounds.h"
#include "formats/packet_types.h"
#include "formats/trade_bodies.h"

namespace quorvel {
namespace {

// The header's body length, but never more than the body holds.
size_t ScrambledLength(const TSocketPacket& packet) {
  return std::min<size_t>(packet.BodyLength(), packet.BodySize());
}

}  // namespace

TTrade_PacketFilter::TTrade_PacketFilter(IModuleHost& host, std::string_view packet_key)
    : host_(host), scrambler_(packet_key), refusals_([this](const std::string& text) { host_.WriteLog(text); }) {}

bool TTrade_PacketFilter::BeforeSend(TSocketPacket& packet) {
  CopyToField(host_.GetString(std::string(host_value::kTraderID)),
              packet.Header().subspan(TPacketHeader::kText, TPacketHeader::kTextSize));
  // The login request is always scrambled with the base key.
  if (packet.GetPacketType() == PT_TRADE_LOGIN) scrambler_.ResetConnectionKey();
  scrambler_.Encrypt(packet.Body(), 0, ScrambledLength(packet));
  return true;
}

bool TTrade_PacketFilter::AfterReceive(TSocketPacket& packet) {
  const size_t length = ScrambledLength(packet);
  // Comes before inflating, because the compressed bytes are themselves scrambled.
  scrambler_.Decrypt(packet.Body(), 0, length);
  if (packet.IsCompressed()) {
    std::string inflated;
    try {
      inflated = Inflate(packet.BodyView(), kMaxInflatedBody);
    } catch (const InputRefused& refusal) {
      refusals_.Tell(RefusalText("交易", packet.GetPacketType(), refusal.what()));
      return false;
    } catch (...) {
      // Uses the length of the Decrypt above, so the bytes return to what arrived.
      scrambler_.Encrypt(packet.Body(), 0, length);
      throw;
    }
    packet.SetSize(inflated.size());
    std::memcpy(packet.Body().data(), inflated.data(), inflated.size());
  }
  // Comes last, since the reply itself was scrambled with the key in force before it.
  if (packet.GetPacketType() == PT_TRADE_LOGIN) {
    scrambler_.SetConnectionKey(packet.BodyView().substr(0, kConnectionKeySize));
  }
  return true;
}

}  // namespace quorvel
