#include "core/packet_size.h"

#include "formats/packet_types.h"

namespace quorvel {

void THeartbeatBase::FillHeartbeat(TSocketPacket& packet) {
  packet.Init(0, PT_HEARTBEAT);
}

}  // namespace quorvel
