#include "formats/socket_packet.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {
namespace {

constexpr size_t kHeader = TPacketHeader::kSize;

constinit std::atomic<int32_t> packet_counter = 0;

uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

TPacketHeader::TPacketHeader(std::string_view bytes) : bytes_(bytes.substr(0, kSize)) {
  if (bytes_.size() < kSize) throw Error(FormatText("包头不足 %s 字节", {std::to_string(kSize)}));
}

uint16_t TPacketHeader::BodyLength() const {
  return ReadLittleEndian<uint16_t>(bytes_.substr(kBodyLength, 2));
}

uint16_t TPacketHeader::PacketType() const {
  const auto high = static_cast<unsigned char>(bytes_[kPacketType]);
  const auto low = static_cast<unsigned char>(bytes_[kPacketType + 1]);
  return static_cast<uint16_t>(high * 256 + low);
}

TSocketPacket::TSocketPacket(size_t body_size, uint16_t packet_type) : serial_(++packet_counter) {
  Init(body_size, packet_type);
}

void TSocketPacket::Init(size_t body_size, uint16_t packet_type) {
  Touch();
  flag_ = 0;
  buffer_.assign(kHeader + body_size, '\0');
  StoreBodyLength();
  SetPacketType(packet_type);
  SetResultCode(kResultOK);
  SetPartFlag(kLastPart);
  SetCompressed(false);
  position_ = kHeader;
}

size_t TSocketPacket::Read(void* destination, size_t count) {
  Touch();
  count = std::min(count, buffer_.size() - position_);
  if (count > 0) std::memcpy(destination, buffer_.data() + position_, count);
  position_ += count;
  return count;
}

size_t TSocketPacket::Write(const void* source, size_t count) {
  if (count == 0) return 0;
  if (position_ + count > buffer_.size()) buffer_.resize(position_ + count, '\0');
  std::memcpy(buffer_.data() + position_, source, count);
  position_ += count;
  StoreBodyLength();
  return count;
}

int64_t TSocketPacket::Seek(int64_t offset, int origin) {
  Touch();
  // The body position that the origin stands for; an unknown one stands for the start of the header.
  int64_t base = -static_cast<int64_t>(kHeader);
  switch (origin) {
    case kFromBeginning:
      base = 0;
      break;
    case kFromCurrent:
      base = Position();
      break;
    case kFromEnd:
      base = static_cast<int64_t>(BodySize());
      break;
    default:
      offset = 0;
      break;
  }
  // An offset from the caller may be anything, so the sum is checked for overflow before it is compared.
  int64_t target = 0;
  const bool overflow = __builtin_add_overflow(base, offset, &target);
  if (overflow || target < 0 || target > static_cast<int64_t>(BodySize())) {
    throw Error(FormatText("Stream seek out of bounds (%s)", {std::to_string(overflow ? offset : target)}));
  }
  position_ = kHeader + static_cast<size_t>(target);
  return Position();
}

void TSocketPacket::SetSize(size_t body_size) {
  Touch();
  // Zeroing what is added keeps old memory off the wire.
  buffer_.resize(kHeader + body_size, '\0');
  StoreBodyLength();
  position_ = kHeader;
}

std::span<char> TSocketPacket::Header() {
  Touch();
  return {buffer_.data(), kHeader};
}

std::span<const char> TSocketPacket::Header() const {
  Touch();
  return {buffer_.data(), kHeader};
}

std::span<char> TSocketPacket::Body() {
  Touch();
  return std::span<char>(buffer_).subspan(kHeader);
}

std::string_view TSocketPacket::BodyView() const {
  Touch();
  return std::string_view(buffer_).substr(kHeader);
}

std::string_view TSocketPacket::Bytes() const {
  Touch();
  return buffer_;
}

size_t TSocketPacket::TotalSize() const {
  Touch();
  return buffer_.size();
}

size_t TSocketPacket::BodySize() const {
  Touch();
  return buffer_.size() - kHeader;
}

std::string TSocketPacket::GetBodyText() {
  Touch();
  position_ = buffer_.size();
  return std::string(BodyView());
}

void TSocketPacket::SetBodyText(std::string_view text) {
  SetSize(text.size());
  Write(text);
}

void TSocketPacket::Assign(const TSocketPacket& source) {
  if (&source == this) return;
  header_size_ = source.header_size_;
  Init(source.BodySize(), source.GetPacketType());
  last_access_ = source.last_access_;
  flag_ = source.flag_;
  buffer_ = source.buffer_;
}

uint16_t TSocketPacket::GetPacketType() const {
  Touch();
  return Fields().PacketType();
}

void TSocketPacket::SetPacketType(uint16_t packet_type) {
  Touch();
  buffer_[TPacketHeader::kPacketType] = static_cast<char>(packet_type >> 8);
  buffer_[TPacketHeader::kPacketType + 1] = static_cast<char>(packet_type & 0xFF);
}

uint16_t TSocketPacket::BodyLength() const {
  return Fields().BodyLength();
}

std::string_view TSocketPacket::ResultCode() const {
  return Fields().ResultCode();
}

void TSocketPacket::SetResultCode(std::string_view code) {
  const std::span<char> field = Header().subspan(TPacketHeader::kResultCode, TPacketHeader::kResultCodeSize);
  std::ranges::fill(field, '\0');
  CopyToField(code, field);
}

bool TSocketPacket::IsResultOK() const {
  Touch();
  return ResultCode() == kResultOK;
}

void TSocketPacket::SetHeaderText(std::string_view text) {
  const std::span<char> field = Header().subspan(TPacketHeader::kText, TPacketHeader::kTextSize);
  std::ranges::fill(field, '\0');
  CopyToField(text, field);
}

bool TSocketPacket::IsCompressed() const {
  Touch();
  return Fields().CompressFlag() == '1';
}

void TSocketPacket::SetSubCode(uint8_t code) {
  Touch();
  buffer_[TPacketHeader::kSubCode] = static_cast<char>(code);
}

void TSocketPacket::Touch() const {
  last_access_ = TickCount();
}

void TSocketPacket::StoreBodyLength() {
  const size_t length = buffer_.size() - kHeader;
  buffer_[TPacketHeader::kBodyLength] = static_cast<char>(length & 0xFF);
  buffer_[TPacketHeader::kBodyLength + 1] = static_cast<char>((length >> 8) & 0xFF);
}

}  // namespace quorvel
