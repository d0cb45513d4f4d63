// A packet as it comes off the wire: the header's fields, the scrambled body restored by a second pass, a compressed
// body inflated, and the stream driven by the rest of the input, always inside the body.
#include <cstring>

#include "base/error.h"
#include "base/inflate.h"
#include "base/numbers.h"
#include "formats/input_bounds.h"
#include "formats/packet_types.h"
#include "formats/scrambler.h"
#include "formats/socket_packet.h"
#include "formats/trade_bodies.h"
#include "fuzz_input.h"

using namespace quorvel;

namespace {

void ReadHeader(const TSocketPacket& packet) {
  packet.GetPacketType();
  packet.BodyLength();
  FUZZ_CHECK(packet.ResultCode().size() == TPacketHeader::kResultCodeSize);
  packet.IsResultOK();
  packet.PartFlag();
  packet.SubCode();
  packet.IsCompressed();
  FUZZ_CHECK(packet.HeaderText().size() == TPacketHeader::kTextSize);
}

// Each step is a byte that chooses the operation, then its argument.
void DriveStream(TSocketPacket& packet, std::string_view steps) {
  char buffer[512];
  while (!steps.empty()) {
    const auto operation = static_cast<uint8_t>(steps[0]);
    const auto argument = ReadLittleEndian<uint64_t>(steps.substr(1));
    steps.remove_prefix(std::min<size_t>(steps.size(), 9));
    const int64_t before = packet.Position();
    switch (operation % 6) {
      case 0:
        try {
          packet.Seek(static_cast<int64_t>(argument), operation / 6 % 4);
        } catch (const Error&) {
          FUZZ_CHECK(packet.Position() == before);
        }
        break;
      case 1: {
        const size_t read = packet.Read(buffer, argument % sizeof(buffer));
        FUZZ_CHECK(read <= packet.BodySize() - static_cast<size_t>(before));
        break;
      }
      case 2:
        if (packet.Write(buffer, argument % sizeof(buffer)) > 0) {
          FUZZ_CHECK(packet.BodyLength() == static_cast<uint16_t>(packet.BodySize()));
        }
        break;
      case 3:
        packet.SetSize(argument % 4096);
        FUZZ_CHECK(packet.Position() == 0 && packet.BodySize() == argument % 4096);
        break;
      case 4:
        FUZZ_CHECK(packet.GetBodyText().size() == packet.BodySize());
        break;
      case 5: {
        TSocketPacket copy;
        copy.Assign(packet);
        FUZZ_CHECK(copy.Bytes() == packet.Bytes() && copy.Serial() != packet.Serial());
        break;
      }
    }
    FUZZ_CHECK(packet.Position() >= 0 && static_cast<size_t>(packet.Position()) <= packet.BodySize());
    FUZZ_CHECK(packet.TotalSize() == packet.BodySize() + TPacketHeader::kSize);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The packet's bytes, the scrambler's key, then the steps on its stream.
  const std::vector<std::string_view> pieces = InputPieces(InputBytes(data, size));
  const std::string_view wire = pieces[0];
  const std::string_view header = wire.substr(0, std::min(wire.size(), TPacketHeader::kSize));

  TSocketPacket packet;
  packet.SetBodyText(wire.substr(header.size()));
  std::memcpy(packet.Header().data(), header.data(), header.size());
  ReadHeader(packet);

  // As a channel receives it: the header's length, but never more than the body holds, is descrambled.
  TEncrypt scrambler(pieces.size() > 1 ? pieces[1] : std::string_view());
  const std::string original(packet.BodyView());
  const size_t length = std::min<size_t>(packet.BodyLength(), packet.BodySize());
  scrambler.Decrypt(packet.Body(), 0, length);
  if (packet.GetPacketType() == PT_TRADE_LOGIN) {
    scrambler.SetConnectionKey(packet.BodyView().substr(0, kConnectionKeySize));
  }
  if (packet.IsCompressed()) {
    try {
      const std::string inflated = Inflate(packet.BodyView(), kMaxInflatedBody);
      packet.SetBodyText(inflated);
      FUZZ_CHECK(packet.BodyView() == inflated);
    } catch (const Error&) {
    }
  } else {
    TEncrypt again(pieces.size() > 1 ? pieces[1] : std::string_view());
    again.Encrypt(packet.Body(), 0, length);
    FUZZ_CHECK(packet.BodyView() == original);
  }

  if (pieces.size() > 2) DriveStream(packet, pieces[2]);
  ReadHeader(packet);
  return 0;
}
