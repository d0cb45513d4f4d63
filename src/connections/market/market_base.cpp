/*
 * Runs requests and incoming packets one at a time under dispatch_lock_, and keeps two caches,
 * each behind its own lock, so that work on one does not hold up the other. Publish hands a packet
 * to one receiver, or to the channel when none is given.
 */
#include "connections/market/market_base.h"

#include <mutex>

namespace quorvel {

void TMarket_Base::RequestData(IInterface* requester, uint16_t packet_type) {
  const std::scoped_lock lock(dispatch_lock_);
  OnRequest(requester, packet_type);
}

void TMarket_Base::OnPacket(TSocketPacket& packet) {
  const std::scoped_lock lock(dispatch_lock_);
  HandlePacket(packet);
}

void TMarket_Base::ClearAll() {
  // The locks are taken in turn, not together, so another thread may refill the first cache before
  // the second is cleared.
  ClearA();
  ClearB();
}

void TMarket_Base::ClearA() {
  const std::scoped_lock lock(cache_a_lock_);
  cache_a_.Clear();
}

void TMarket_Base::ClearB() {
  const std::scoped_lock lock(cache_b_lock_);
  cache_b_.Clear();
}

void TMarket_Base::ParseA(int key_index, std::string_view text) {
  const std::scoped_lock lock(cache_a_lock_);
  cache_a_.Parse(key_index, text);
}

void TMarket_Base::ParseAByName(std::string_view name, std::string_view text, char delimiter) {
  const std::scoped_lock lock(cache_a_lock_);
  cache_a_.ParseByName(name, text, delimiter);
}

void TMarket_Base::ParseB(int key_index, std::string_view text) {
  const std::scoped_lock lock(cache_b_lock_);
  cache_b_.Parse(key_index, text);
}

void TMarket_Base::Refused(const TSocketPacket& packet, const InputRefused& refusal) {
  refusals_.Tell(RefusalText("行情", packet.GetPacketType(), refusal.what()));
}

void TMarket_Base::Publish(TSocketPacket& packet, IInterface* receiver) {
  if (!receiver) {
    Channel().DispatchPacket(packet);
    return;
  }
  void* offered = nullptr;
  if (receiver->QueryInterface(IPacketReceiver::kIid, &offered) != S_OK || !offered) return;
  auto* packet_receiver = static_cast<IPacketReceiver*>(offered);
  packet_receiver->OnPacket(packet);
  // A successful QueryInterface gives a counted reference, which is given back here once OnPacket
  // has returned.
  packet_receiver->Release();
}

}  // namespace quorvel
