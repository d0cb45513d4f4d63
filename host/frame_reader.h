// Cuts a byte stream into packets: a header whose first two bytes give the body's length, little-endian, then the
// body. The bytes may arrive cut anywhere. A header that is none (its text fields are not ASCII) ends the stream.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class FrameReader {
 public:
  explicit FrameReader(size_t header_size) : header_size_(header_size < 2 ? 2 : header_size) {}

  // The packets that the bytes complete, header and body each, in order, up to a header that is none.
  std::vector<std::string> Feed(std::string_view bytes);
  // Bytes of a packet that has not arrived whole.
  size_t Pending() const { return buffer_.size(); }
  // The stream holds bytes that are no packet; nothing after them counts.
  bool Broken() const { return broken_; }

 private:
  size_t header_size_;
  std::string buffer_;
  bool broken_ = false;
};

}  // namespace quorvel
