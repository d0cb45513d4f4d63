#include "host/frame_reader.h"

#include <algorithm>
#include <cstdint>

#include "base/numbers.h"
#include "formats/socket_packet.h"

namespace quorvel {
namespace {

// The result code, the part flag and the compression flag are ASCII characters in every packet; bytes of no protocol
// break that at once, where waiting for the login reply would end only in a time-out that hides the cause.
bool IsPacketHeader(std::string_view bytes) {
  const TPacketHeader header(bytes);
  const auto ascii = [](char byte) { return static_cast<unsigned char>(byte) < 0x80; };
  return std::ranges::all_of(header.ResultCode(), ascii) && ascii(header.PartFlag()) && ascii(header.CompressFlag());
}

}  // namespace

std::vector<std::string> FrameReader::Feed(std::string_view bytes) {
  buffer_.append(bytes);
  std::vector<std::string> frames;
  size_t start = 0;
  while (!broken_ && buffer_.size() - start >= header_size_) {
    const std::string_view header = std::string_view(buffer_).substr(start, header_size_);
    if (header_size_ >= TPacketHeader::kSize && !IsPacketHeader(header)) {
      broken_ = true;
      break;
    }
    const size_t size = header_size_ + ReadLittleEndian<uint16_t>(header.substr(0, 2));
    if (buffer_.size() - start < size) break;
    frames.push_back(buffer_.substr(start, size));
    start += size;
  }
  buffer_.erase(0, start);
  return frames;
}

}  // namespace quorvel
