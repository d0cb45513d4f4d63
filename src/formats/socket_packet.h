// The packet that moves between the host's channels and the module objects: a 32-byte header and a body, presented
// as a stream whose positions and sizes count from the start of the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// The 32 header bytes of every packet as they go on the wire: where each field lies, and a view that reads them in
// place. The view does not own the bytes, which must outlive it.
class TPacketHeader {
 public:
  static constexpr size_t kSize = 32;
  static constexpr size_t kBodyLength = 0;  // 16 bits, little-endian: the low 16 bits of the body size
  static constexpr size_t kPacketType = 2;  // 16 bits, big-endian
  static constexpr size_t kResultCode = 4;  // 5 characters, "00000" for success
  static constexpr size_t kResultCodeSize = 5;
  static constexpr size_t kPartFlag = 9;  // 'N' for the last or only part
  static constexpr size_t kSubCode = 10;
  static constexpr size_t kCompressFlag = 11;  // '1' when the body is zlib data
  static constexpr size_t kReserved = 12;
  static constexpr size_t kText = 16;  // 16 characters: trader id, report file name or end marker
  static constexpr size_t kTextSize = 16;

  // At least kSize bytes, of which the first kSize are the header.
  explicit TPacketHeader(std::string_view bytes);

  uint16_t BodyLength() const;
  uint16_t PacketType() const;
  std::string_view ResultCode() const { return bytes_.substr(kResultCode, kResultCodeSize); }
  char PartFlag() const { return bytes_[kPartFlag]; }
  uint8_t SubCode() const { return static_cast<uint8_t>(bytes_[kSubCode]); }
  char CompressFlag() const { return bytes_[kCompressFlag]; }
  // The 16-character text field as it stands, zero bytes included.
  std::string_view Text() const { return bytes_.substr(kText, kTextSize); }

 private:
  std::string_view bytes_;
};

inline constexpr std::string_view kResultOK = "00000";
inline constexpr char kLastPart = 'N';

// Seek origins, as a stream numbers them.
inline constexpr int kFromBeginning = 0;
inline constexpr int kFromCurrent = 1;
inline constexpr int kFromEnd = 2;

// One thread uses a packet at a time. Packets are not copied: Assign makes one the exact copy of another.
class TSocketPacket {
 public:
  static constexpr int32_t kHeaderSize = static_cast<int32_t>(TPacketHeader::kSize);

  explicit TSocketPacket(size_t body_size = 0, uint16_t packet_type = 0);
  TSocketPacket(const TSocketPacket&) = delete;
  TSocketPacket& operator=(const TSocketPacket&) = delete;

  // Distinct for every packet of the process; the first one gets 1.
  int32_t Serial() const { return serial_; }
  int32_t HeaderSize() const { return header_size_; }
  // The tick count, in milliseconds, of the latest access; writing to the stream does not count.
  uint32_t LastAccess() const { return last_access_; }
  uint8_t Flag() const { return flag_; }
  void SetFlag(uint8_t flag) { flag_ = flag; }

  // A zeroed packet of this size and type, result "00000", last part, not compressed; positioned at the body.
  void Init(size_t body_size, uint16_t packet_type);

  std::span<char> Header();
  std::span<const char> Header() const;
  // The header's fields, read in place.
  TPacketHeader Fields() const { return TPacketHeader(buffer_); }
  std::span<char> Body();
  std::string_view BodyView() const;
  // Header and body together.
  std::string_view Bytes() const;

  size_t TotalSize() const;
  size_t BodySize() const;
  // From the start of the body.
  int64_t Position() const { return static_cast<int64_t>(position_ - TPacketHeader::kSize); }

  // Reads from the position, at most to the end, and moves past what was read.
  size_t Read(void* destination, size_t count);
  // Writes at the position and grows the packet when needed; the header's body length follows.
  size_t Write(const void* source, size_t count);
  size_t Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Returns the new position. A target outside the body throws an Error and leaves the position alone.
  int64_t Seek(int64_t offset, int origin);

  // The leading bytes stay and added ones are zero; the position goes to the start of the body.
  void SetSize(size_t body_size);
  // The whole body, zero bytes included; leaves the position at its end.
  std::string GetBodyText();
  void SetBodyText(std::string_view text);

  // The source's bytes, header size, last access and flag; the serial stays.
  void Assign(const TSocketPacket& source);

  uint16_t GetPacketType() const;
  void SetPacketType(uint16_t packet_type);
  uint16_t BodyLength() const;
  std::string_view ResultCode() const;
  void SetResultCode(std::string_view code);
  bool IsResultOK() const;
  char PartFlag() const { return Fields().PartFlag(); }
  void SetPartFlag(char flag) { buffer_[TPacketHeader::kPartFlag] = flag; }
  uint8_t SubCode() const { return Fields().SubCode(); }
  void SetSubCode(uint8_t code);
  bool IsCompressed() const;
  void SetCompressed(bool compressed) { buffer_[TPacketHeader::kCompressFlag] = compressed ? '1' : '0'; }
  // The 16-character text field as it stands, zero bytes included.
  std::string_view HeaderText() const { return Fields().Text(); }
  // At most 16 bytes, into a zeroed field.
  void SetHeaderText(std::string_view text);

 private:
  void Touch() const;
  void StoreBodyLength();

  int32_t serial_;
  std::string buffer_;
  size_t position_ = TPacketHeader::kSize;
  int32_t header_size_ = kHeaderSize;
  mutable uint32_t last_access_ = 0;
  uint8_t flag_ = 0;
};

}  // namespace quorvel
