/*
 * Feeds FrameReader a stream of known packets cut in different ways and checks that the same
 * packets come out. Frame builds one packet, kFrames holds the expected list and Stream joins it
 * into the bytes to feed. The tests cover a stream in two parts, one byte at a time, and one that
 * turns into bytes that are no packet.
 */
#include "host/frame_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

// The body size is stored low byte first and the type high byte first: 300 gives 2C 01, type
// 0x1005 gives 10 05. Two size bytes allow bodies up to 65535.
std::string Frame(uint16_t type, size_t body_size) {
  std::string frame(32 + body_size, '\0');
  frame[0] = static_cast<char>(body_size & 0xFF);
  frame[1] = static_cast<char>(body_size >> 8);
  frame[2] = static_cast<char>(type >> 8);
  frame[3] = static_cast<char>(type);
  for (size_t i = 0; i < body_size; ++i) frame[32 + i] = static_cast<char>('a' + i % 26);
  return frame;
}

const std::vector<std::string> kFrames = {Frame(0x1000, 0), Frame(0x1005, 300), Frame(0x0102, 1), Frame(7, 65535)};

std::string Stream() {
  std::string stream;
  for (const std::string& frame : kFrames) stream += frame;
  return stream;
}

TEST(FrameReader, FindsEveryPacketWhereverTheStreamIsCut) {
  const std::string stream = Stream();
  // Every cut inside the first three packets, and the biggest body cut in its header and its middle.
  std::vector<size_t> cuts;
  // The first three packets end at 32 + 332 + 33 = 397, so the last cut, 398, falls one byte into
  // the fourth header.
  for (size_t cut = 0; cut <= 32 + 300 + 33 + 32 + 1; ++cut) cuts.push_back(cut);
  cuts.push_back(stream.size() - 40000);
  for (const size_t cut : cuts) {
    FrameReader reader(32);
    std::vector<std::string> frames = reader.Feed(std::string_view(stream).substr(0, cut));
    for (std::string& frame : reader.Feed(std::string_view(stream).substr(cut))) frames.push_back(std::move(frame));
    ASSERT_EQ(frames, kFrames) << "cut at " << cut;
    EXPECT_EQ(reader.Pending(), 0u);
  }
}

TEST(FrameReader, TakesTheStreamByteByByteAndKeepsAPartialPacket) {
  // 35 bytes are a full header and 3 of the 10 body bytes.
  const std::string stream = Stream() + Frame(9, 10).substr(0, 35);
  FrameReader reader(32);
  std::vector<std::string> frames;
  for (const char byte : stream) {
    for (std::string& frame : reader.Feed(std::string_view(&byte, 1))) frames.push_back(std::move(frame));
  }
  EXPECT_EQ(frames, kFrames);
  EXPECT_EQ(reader.Pending(), 35u);
}

TEST(FrameReader, EndsTheStreamAtBytesThatAreNoPacket) {
  // A byte above 0x7F in the result code, the part flag or the compression flag is no header; the sub-code is a byte.
  for (const size_t offset : {4, 8, 9, 11}) {
    std::string noise = Frame(0x1000, 20);
    noise[offset] = static_cast<char>(0xC8);
    // A new reader for each offset, since a broken one stays broken, as the last check here shows.
    FrameReader reader(32);
    const std::string stream = Stream() + noise;
    EXPECT_EQ(reader.Feed(stream), kFrames) << "offset " << offset;
    EXPECT_TRUE(reader.Broken());
    EXPECT_TRUE(reader.Feed(Frame(1, 0)).empty()) << "offset " << offset;
  }
  std::string header = Frame(0x0201, 3);
  header[10] = static_cast<char>(0xFF);
  FrameReader reader(32);
  EXPECT_EQ(reader.Feed(header), std::vector<std::string>{header});
  EXPECT_FALSE(reader.Broken());
}

}  // namespace
}  // namespace quorvel
