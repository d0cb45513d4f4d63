#include "host/frame_reader.h"

#include <cstdint>

#include "base/numbers.h"

namespace quorvel {

std::vector<std::string> FrameReader::Feed(std::string_view bytes) {
  buffer_.append(bytes);
  std::vector<std::string> frames;
  size_t start = 0;
  while (buffer_.size() - start >= header_size_) {
    const size_t size = header_size_ + ReadLittleEndian<uint16_t>(std::string_view(buffer_).substr(start, 2));
    if (buffer_.size() - start < size) break;
    frames.push_back(buffer_.substr(start, size));
    start += size;
  }
  buffer_.erase(0, start);
  return frames;
}

}  // namespace quorvel
