// The module objects that tell a channel its header size and fill its keep-alive packet. They keep no state.
#pragma once

#include "core/interface_module.h"

namespace quorvel {

class TPacketSizeBase : public TModuleObject<IPacketSize> {
 public:
  int32_t GetHeaderSize() override { return TSocketPacket::kHeaderSize; }
  int32_t GetSizeParam() override { return size_param_; }

 protected:
  explicit TPacketSizeBase(int32_t size_param) : size_param_(size_param) {}

 private:
  int32_t size_param_;
};

class TTrade_PacketSize final : public TPacketSizeBase {
 public:
  TTrade_PacketSize() : TPacketSizeBase(-1) {}
};

class TMarket_PacketSize final : public TPacketSizeBase {
 public:
  TMarket_PacketSize() : TPacketSizeBase(-1) {}
};

// One object serves both file channels, "WareParam" and "Report".
class TFTP_PacketSize final : public TPacketSizeBase {
 public:
  TFTP_PacketSize() : TPacketSizeBase(0) {}
};

// The keep-alive packet is a bare header of type PT_HEARTBEAT.
class THeartbeatBase : public TModuleObject<IHeartbeat> {
 public:
  void FillHeartbeat(TSocketPacket& packet) override;
};

class TTrade_OnLine final : public THeartbeatBase {};
class TMarket_OnLine final : public THeartbeatBase {};

}  // namespace quorvel
