/*
 * Runs packet bodies through the scrambler in both directions, stores the file a packet carries,
 * and appends lines to the update log. Failures surface differently: StorePacketFile throws,
 * SavePacketFile turns that into false, and WriteUpdateLog swallows them.
 */
#include "connections/files/file_filter.h"

#include <algorithm>

#include "base/date_time.h"
#include "base/files.h"
#include "base/inflate.h"
#include "base/numbers.h"
#include "formats/file_bodies.h"
#include "formats/input_bounds.h"

namespace quorvel {
namespace {

void Scramble(const TEncrypt& encrypt, TSocketPacket& packet) {
  // The smaller of the two lengths bounds the call: with BodyLength 500 and BodySize 200, 200
  // bytes are passed.
  encrypt.Encrypt(packet.Body(), 0, std::min<size_t>(packet.BodyLength(), packet.BodySize()));
}

}  // namespace

bool TFTP_PacketFilter::BeforeSend(TSocketPacket& packet) {
  Scramble(encrypt_, packet);
  return true;
}

bool TFTP_PacketFilter::AfterReceive(TSocketPacket& packet) {
  Scramble(encrypt_, packet);
  return true;
}

void StorePacketFile(const TSocketPacket& packet, const std::filesystem::path& path) {
  // Inflated before anything is written, so that damaged data leaves the file as it was.
  WriteFileAtomically(path, Inflate(FilePacketContent(packet.BodyView()), kMaxInflatedFile));
}

bool SavePacketFile(const TSocketPacket& packet, const std::filesystem::path& path) {
  try {
    StorePacketFile(packet, path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void WriteUpdateLog(const std::filesystem::path& data_dir, const std::string& text) noexcept {
  try {
    // One clock reading supplies date, time and milliseconds, so they agree; millisecond 7 is
    // written as .007.
    const TDateTime now = LocalNow();
    EnsureDirectory(data_dir);
    AppendToFile(data_dir / "Update.log",
                 now.DateText() + " " + now.TimeText() + "." + ZeroPadded(now.Millisecond, 3) + " " + text + "\r\n");
  } catch (...) {
  }
}

}  // namespace quorvel
