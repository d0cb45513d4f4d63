#include "formats/scrambler.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace quorvel {
namespace {

// How many bytes each run of the stream covers at least: runs this long make the cost of a phase change vanish.
constexpr size_t kRunLength = 4096;

// Sixteen bytes as one value, which the compiler keeps in a vector register.
using Block = unsigned char __attribute__((vector_size(16)));

Block Load(const unsigned char* bytes) {
  Block block;
  std::memcpy(&block, bytes, sizeof(Block));
  return block;
}

void Store(unsigned char* bytes, Block block) {
  std::memcpy(bytes, &block, sizeof(Block));
}

void XorRun(unsigned char* bytes, const unsigned char* stream, size_t count) {
  size_t i = 0;
  // Four blocks a step, so that the loads run ahead of the stores.
  for (; i + 4 * sizeof(Block) <= count; i += 4 * sizeof(Block)) {
    const Block a = Load(bytes + i) ^ Load(stream + i);
    const Block b = Load(bytes + i + 16) ^ Load(stream + i + 16);
    const Block c = Load(bytes + i + 32) ^ Load(stream + i + 32);
    const Block d = Load(bytes + i + 48) ^ Load(stream + i + 48);
    Store(bytes + i, a);
    Store(bytes + i + 16, b);
    Store(bytes + i + 32, c);
    Store(bytes + i + 48, d);
  }
  for (; i + sizeof(Block) <= count; i += sizeof(Block)) {
    Block data;
    Block mask;
    std::memcpy(&data, bytes + i, sizeof(Block));
    std::memcpy(&mask, stream + i, sizeof(Block));
    data ^= mask;
    std::memcpy(bytes + i, &data, sizeof(Block));
  }
  for (; i < count; ++i) bytes[i] ^= stream[i];
}

}  // namespace

TEncrypt::TEncrypt(std::string_view base_key) : base_key_(base_key.empty() ? kDefaultPacketKey : base_key) {
  MakeStream();
}

void TEncrypt::SetConnectionKey(std::string_view key) {
  if (key == connection_key_) return;
  connection_key_ = key;
  MakeStream();
}

void TEncrypt::MakeStream() {
  const std::string& key = GetKey();
  const size_t length = key.size();
  period_ = std::lcm(length, size_t{7});
  stream_.resize(period_ * ((kRunLength + period_ - 1) / period_ + 1));
  for (size_t i = 0; i < stream_.size(); ++i) {
    const auto k = static_cast<unsigned char>(key[(i + 1) % length]);
    stream_[i] = static_cast<unsigned char>(k + i % 7);
  }
}

void TEncrypt::Encrypt(std::span<char> buffer, size_t start, size_t count) const {
  if (start >= buffer.size()) return;
  count = std::min(count, buffer.size() - start);
  auto* bytes = reinterpret_cast<unsigned char*>(buffer.data() + start);
  for (size_t done = 0; done < count;) {
    const size_t phase = done % period_;
    const size_t run = std::min(count - done, stream_.size() - phase);
    XorRun(bytes + done, stream_.data() + phase, run);
    done += run;
  }
}

}  // namespace quorvel
