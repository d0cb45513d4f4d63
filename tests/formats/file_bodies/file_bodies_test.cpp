/*
 * Checks the bytes of the file and report requests, and how a file packet is taken apart.
 */
#include "formats/file_bodies.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace std::string_literals;

TEST(FileBodies, RequestsAreBlankPaddedAndCut) {
  // The fields are filled to 20 and 8 bytes; then comes the length of the text, 17, low byte
  // first.
  EXPECT_EQ(FileRequestBody("8888", "12345678", "FileList.ini=D41D"),
            "8888                12345678\x11\0FileList.ini=D41D"s);
  EXPECT_EQ(FileRequestBody("123456789012345678901234", "1", "").substr(0, 30),
            "12345678901234567890"
            "1       \0\0"s);
  EXPECT_EQ(ReportRequestBody("8888", "R", "202401311", "Month"), "8888                R       20240131MRP      "s);
  // Only Month as written gives MRP; month does not.
  EXPECT_EQ(ReportRequestBody("8888", "R", "20240131", "month").substr(36), "DRP      ");
}

TEST(FileBodies, AFilePacketNamesItsFileBeforeItsContent) {
  // Name and filler take 15 + 17 = 32 bytes; content follows.
  const std::string body = " Ware.Dat \0junk"s + std::string(17, '\0') + "zlib";
  EXPECT_EQ(FilePacketName(body), "Ware.Dat");
  EXPECT_EQ(FilePacketContent(body), "zlib");
  EXPECT_EQ(FilePacketName("short"), "short");
  EXPECT_EQ(FilePacketContent("short"), "");
}

}  // namespace
}  // namespace quorvel
