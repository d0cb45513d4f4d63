// The base of the market data objects: they receive the subscribed market packets, keep what consumers may ask for
// again, and republish to the "Market" channel's local subscribers. Every request and every packet is handled under
// one dispatch lock, so that they never overlap; the caches have locks of their own, always taken inside it.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "base/lock.h"
#include "base/refusal_log.h"
#include "core/interface_module.h"
#include "core/module_context.h"
#include "formats/record_cache.h"

namespace quorvel {

class TMarket_Base : public TModuleObject<IChannelStatusSink, IPacketPublisher, IModuleName> {
 public:
  explicit TMarket_Base(TModuleContext& context)
      : context_(context), refusals_([this](const std::string& text) { Host().WriteLog(text); }) {}

  // Both locks are re-entrant, so a subscriber may ask for data from inside a delivery.
  void RequestData(IInterface* requester, uint16_t packet_type) final;
  void OnPacket(TSocketPacket& packet) final;
  // The market data objects take no action on channel states.
  void OnStatus(TChannelStatus, const std::string&) override {}

  virtual void ClearAll();
  virtual void ClearA();
  virtual void ClearB();
  // Stores the records of a text keyed by their field at `key_index`, or by their item `name` when each record is a
  // list delimited by `delimiter`. Records with an empty key are not stored.
  virtual void ParseA(int key_index, std::string_view text);
  virtual void ParseAByName(std::string_view name, std::string_view text, char delimiter);
  virtual void ParseB(int key_index, std::string_view text);

  const TRecordCache& CacheA() const { return cache_a_; }
  const TRecordCache& CacheB() const { return cache_b_; }

 protected:
  // Called under the dispatch lock.
  virtual void OnRequest(IInterface* requester, uint16_t packet_type) = 0;
  virtual void HandlePacket(TSocketPacket& packet) = 0;

  // To the channel's local subscribers when there is no receiver; otherwise to the receiver alone, when it takes
  // packets. The packet stays the caller's.
  void Publish(TSocketPacket& packet, IInterface* receiver = nullptr);

  // A packet past a bound of what a server may send: told once in the host's log. The packet goes no further.
  void Refused(const TSocketPacket& packet, const InputRefused& refusal);

  ITCPService& Channel() const { return *context_.MarketChannel; }
  IModuleHost& Host() const { return *context_.Host; }

  TModuleContext& context_;
  TLock dispatch_lock_;
  TLock cache_a_lock_;
  TLock cache_b_lock_;

 private:
  TRefusalLog refusals_;
  TRecordCache cache_a_;
  TRecordCache cache_b_;
};

}  // namespace quorvel
