/*
 * Checks TSocketPacket, a 32 byte header followed by a body in one buffer, and TPacketHeader,
 * which reads the same header fields from any bytes. Seek, Read and Write count from the start of
 * the body, and the calls that change its size also update the length in the header. The expected
 * headers are written out byte by byte, so a field that moves on the wire is noticed.
 */
#include "formats/socket_packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "formats/packet_types.h"
#include "support/portable/helpers.h"

namespace quorvel {
namespace {

std::string HeaderBytes(const TSocketPacket& packet) {
  return std::string(packet.Bytes().substr(0, TPacketHeader::kSize));
}

TEST(SocketPacket, ANewPacketIsAZeroedHeaderPositionedAtTheBody) {
  TSocketPacket packet(0, PT_TRADE_LOGIN);
  // The length 0 comes first, then the type 10 00, the result 00000, the part flag N, a zero sub
  // code and the compression flag 0. The literal is split because \0 followed by a digit would be
  // read as one octal escape, and its length is given because it holds zero bytes.
  EXPECT_EQ(HeaderBytes(packet), std::string("\0\0\x10\0"
                                             "00000N\0"
                                             "0",
                                             12) +
                                     std::string(20, '\0'));
  EXPECT_EQ(packet.Position(), 0);
  EXPECT_EQ(packet.BodySize(), 0u);
  EXPECT_EQ(packet.TotalSize(), 32u);
  EXPECT_EQ(packet.HeaderSize(), 32);
  EXPECT_TRUE(packet.IsResultOK());
  EXPECT_FALSE(packet.IsCompressed());
}

TEST(SocketPacket, TheTypeIsBigEndianAndTheBodyLengthLittleEndian) {
  TSocketPacket packet(0x1234, PT_MARKET_LOGIN);
  // The length 0x1234 goes out as 34 12, the type 0xF001 as F0 01.
  EXPECT_EQ(packet.Bytes().substr(0, 4), std::string_view("\x34\x12\xF0\x01", 4));
  EXPECT_EQ(packet.GetPacketType(), 61441);
  packet.SetPacketType(PT_REPORT);
  EXPECT_EQ(packet.Bytes().substr(2, 2), std::string_view("\x01\x02", 2));
  // Changing the type leaves the length beside it alone.
  EXPECT_EQ(packet.BodyLength(), 0x1234);
}

// The view reads every field where the wire has it, of bytes that no packet made.
TEST(SocketPacket, TheHeaderViewReadsEachFieldInPlace) {
  // Four bytes of length and type, five of result, three single ones, four reserved and sixteen of
  // text make the 32. The literal breaks before the 1 so that \x05 does not take it in as a hex
  // digit.
  const std::string wire = std::string(
                               "\x07\x01\x10\x12"
                               "99001Y\x05"
                               "1RSVD8888000001\0\0\0\0\0\0",
                               32) +
                           "body";
  const TPacketHeader header(wire);
  EXPECT_EQ(header.BodyLength(), 0x0107);
  EXPECT_EQ(header.PacketType(), PT_TRADE_FIRM_INFO);
  EXPECT_EQ(header.ResultCode(), "99001");
  EXPECT_EQ(header.PartFlag(), 'Y');
  EXPECT_EQ(header.SubCode(), 5);
  EXPECT_EQ(header.CompressFlag(), '1');
  EXPECT_EQ(header.Text(), std::string_view("8888000001\0\0\0\0\0\0", 16));
  EXPECT_EQ(ErrorOf([&] { TPacketHeader(wire.substr(0, 31)); }), "包头不足 32 字节");

  // A packet's own readers are the view's.
  TSocketPacket packet;
  // The size is set first so that the body agrees with the length 0x0107 that the copied header
  // brings.
  packet.SetSize(0x0107);
  std::ranges::copy(wire.substr(0, TPacketHeader::kSize), packet.Header().begin());
  EXPECT_EQ(packet.GetPacketType(), header.PacketType());
  EXPECT_EQ(packet.ResultCode(), header.ResultCode());
  EXPECT_TRUE(packet.IsCompressed());
  EXPECT_EQ(packet.HeaderText(), header.Text());
}

TEST(SocketPacket, SeekCountsFromTheBodyAndRefusesToLeaveIt) {
  TSocketPacket packet(10, 0);
  EXPECT_EQ(packet.Seek(0, kFromEnd), 10);
  EXPECT_EQ(packet.Seek(-4, kFromCurrent), 6);
  EXPECT_EQ(packet.Seek(3, kFromBeginning), 3);

  struct Case {
    int64_t offset;
    int origin;
    const char* message;
  };
  // From the end, 1 means 10 + 1 = 11. The origin 7 is none of the three and is reported as -32.
  // INT64_MAX from the end would overflow when 10 is added, so the sum stops at the largest value
  // instead of turning negative.
  for (const Case& bad :
       {Case{11, kFromBeginning, "Stream seek out of bounds (11)"},
        Case{-1, kFromBeginning, "Stream seek out of bounds (-1)"}, Case{1, kFromEnd, "Stream seek out of bounds (11)"},
        Case{5, 7, "Stream seek out of bounds (-32)"},
        Case{INT64_MAX, kFromEnd, "Stream seek out of bounds (9223372036854775807)"}}) {
    EXPECT_EQ(ErrorOf([&] { packet.Seek(bad.offset, bad.origin); }), bad.message);
    EXPECT_EQ(packet.Position(), 3) << "the position stays after a refused seek";
  }
}

TEST(SocketPacket, ReadsStopAtTheEndAndWritesGrowTheBody) {
  TSocketPacket packet(4, 0);
  EXPECT_EQ(packet.Write("ab"), 2u);
  char read[8]{};
  EXPECT_EQ(packet.Read(read, sizeof read), 2u) << "only the two bytes after the position";
  EXPECT_EQ(packet.Position(), 4);

  // The position is at the end of the body, so all four bytes are added and the length in the
  // header grows with them.
  EXPECT_EQ(packet.Write("cdef"), 4u);
  EXPECT_EQ(packet.BodySize(), 8u);
  EXPECT_EQ(packet.BodyLength(), 8);
  EXPECT_EQ(packet.BodyView(), std::string_view("ab\0\0cdef", 8));
  EXPECT_EQ(packet.Read(read, 1), 0u);
}

TEST(SocketPacket, BodyTextsKeepTheirZeroBytesAndTheirWholeLength) {
  TSocketPacket packet(3, 0);
  packet.SetBodyText("");
  EXPECT_EQ(packet.BodySize(), 0u);
  EXPECT_EQ(packet.BodyLength(), 0);
  EXPECT_EQ(packet.GetBodyText(), "");

  packet.SetBodyText(std::string("a\0b", 3));
  EXPECT_EQ(packet.GetBodyText(), std::string("a\0b", 3));
  // Setting the text leaves the position at its end, so a reader has to seek back first.
  EXPECT_EQ(packet.Position(), 3);

  const std::string long_text(70000, 'x');
  packet.SetBodyText(long_text);
  EXPECT_EQ(packet.BodySize(), 70000u);
  // The header has 16 bits for the length, so 70000 appears there as 4464. BodySize and the text
  // are not cut, which makes BodySize the one to rely on.
  EXPECT_EQ(packet.BodyLength(), 70000 - 65536);
  EXPECT_EQ(packet.GetBodyText(), long_text);
}

TEST(SocketPacket, BytesThatSetSizeAddsAreZero) {
  TSocketPacket packet(0, 0);
  packet.SetBodyText("secret password");
  // Shrinking and growing again must not bring back the old letters after "se". The position,
  // which stood at the end of the text, returns to 0.
  packet.SetSize(2);
  packet.SetSize(12);
  EXPECT_EQ(packet.BodyView(), std::string_view("se\0\0\0\0\0\0\0\0\0\0", 12));
  EXPECT_EQ(packet.Position(), 0);
  EXPECT_EQ(packet.BodyLength(), 12);
}

TEST(SocketPacket, AssignCopiesEveryByte) {
  TSocketPacket source(0, PT_REPORT);
  source.SetBodyText(Deflate("report"));
  source.SetCompressed(true);
  source.SetResultCode("12345");
  source.SetPartFlag('Y');
  source.SetSubCode('w');
  source.SetHeaderText("T0001");
  source.SetFlag(7);

  // The copy starts with another type and a longer body, none of which may remain after Assign.
  TSocketPacket copy(100, PT_TRADE_LOGIN);
  copy.Assign(source);
  EXPECT_EQ(copy.Bytes(), source.Bytes());
  EXPECT_TRUE(copy.IsCompressed());
  EXPECT_FALSE(copy.IsResultOK());
  EXPECT_EQ(copy.Flag(), 7);
  EXPECT_EQ(copy.HeaderText(), std::string_view("T0001\0\0\0\0\0\0\0\0\0\0\0", 16));
  // The serial belongs to the packet object and is not copied with the bytes.
  EXPECT_NE(copy.Serial(), source.Serial());
}

TEST(SocketPacket, InitClearsWhatThePacketCarried) {
  TSocketPacket packet(0, PT_TRADE_NOTICE);
  packet.SetBodyText("body");
  packet.SetResultCode("99999");
  packet.SetHeaderText("longer than sixteen bytes");
  EXPECT_EQ(packet.HeaderText(), "longer than sixt");
  packet.Init(0, PT_HEARTBEAT);
  // Init has to leave the same header as a newly made packet, or the old result code and text
  // would go out with the next message.
  EXPECT_EQ(HeaderBytes(packet), HeaderBytes(TSocketPacket(0, PT_HEARTBEAT)));
}

TEST(SocketPacket, SerialsAreDistinctAcrossThreads) {
  std::vector<std::vector<int32_t>> serials(4);
  std::vector<std::thread> threads;
  for (auto& mine : serials) {
    // Each thread fills its own vector, so only the making of serials is shared between them. The
    // vectors are read after the joins, and sorting puts equal serials side by side.
    threads.emplace_back([&mine] {
      for (int i = 0; i < 1000; ++i) mine.push_back(TSocketPacket().Serial());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<int32_t> all;
  for (const auto& mine : serials) all.insert(all.end(), mine.begin(), mine.end());
  std::ranges::sort(all);
  EXPECT_EQ(std::ranges::adjacent_find(all), all.end());
}

}  // namespace
}  // namespace quorvel
