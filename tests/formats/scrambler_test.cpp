/*
 * Checks the XOR scrambling of packet bytes against fixed results and against the rule written out
 * in a loop. Each byte is combined with a key byte plus a small number that runs from 0 to 6, both
 * counted from the start of the run. Applying it twice restores the text, and a connection key
 * stands in for the base key until it is reset.
 */
#include "formats/scrambler.h"

#include <gtest/gtest.h>

#include "base/numbers.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

std::string Scrambled(const TEncrypt& scrambler, std::string bytes) {
  scrambler.Encrypt(bytes, 0, bytes.size());
  return bytes;
}

// The expected bytes were worked out apart from this code, from the rule alone.
TEST(Scrambler, GivesTheBytesWorkedOutByHand) {
  // The bytes FF and FE push the sum past one byte, and only its low eight bits count: at offset 2
  // the mask is FF + 2, which gives 01.
  const std::string connection_key = "Kx7\xFF\xFEQ2mN0pL9aZ";
  std::string ramp;
  // With the four zeros this makes 20 bytes, more than the 15 of the key, so the key starts again
  // within the run.
  for (int b = 0xF0; b <= 0xFF; ++b) ramp.push_back(static_cast<char>(b));
  ramp.append(4, '\0');
  const struct {
    std::string key;
    std::string plain;
    const char* scrambled;
  } cases[] = {
      {"", std::string(16, '\0'), "30363B34373A3D3231373C35383B3733"},
      {"20591357", "8888000001"s + std::string(6, '\0'), "080E030C070A0D0201063C35383B3733"},
      {connection_key, ramp, "88C9F3F2A1C285B9C98BB5C69A9DB58639020256"},
      {connection_key, std::string(16, '\0'), "783801015537734E31724F3D66604B79"},
  };
  for (const auto& c : cases) {
    TEncrypt scrambler;
    // A row with the default key sets nothing, so that the key of a newly made scrambler is tested
    // as well.
    if (c.key != kDefaultPacketKey) scrambler.SetConnectionKey(c.key);
    EXPECT_EQ(ToHex(Scrambled(scrambler, c.plain)), c.scrambled) << ToHex(c.key);
  }
}

TEST(Scrambler, TheConnectionKeyTakesThePlaceOfTheBaseKeyUntilItIsReset) {
  TEncrypt scrambler("");
  EXPECT_EQ(scrambler.BaseKey(), "20591357");
  scrambler.SetConnectionKey("ABCDEFGHIJKLMNO");
  EXPECT_EQ(scrambler.GetKey(), "ABCDEFGHIJKLMNO");
  scrambler.ResetConnectionKey();
  EXPECT_EQ(scrambler.GetKey(), "20591357");
  EXPECT_EQ(TEncrypt("Mox8831").GetKey(), "Mox8831");
}

// Long bodies cross the wide words and the runs of the precomputed stream at every phase of the key.
TEST(Scrambler, AnyLengthAndStartMatchesTheRuleByteForByte) {
  for (const std::string& key : {"20591357"s, "Mox8831"s, "ABCDEFGHIJKLMNO"s, "k"s}) {
    TEncrypt scrambler(key);
    for (const size_t size : {0u, 1u, 15u, 16u, 17u, 4095u, 4096u, 4097u, 61440u}) {
      // Three bytes before the run and two after it must come back unchanged.
      std::string original(size + 5, '\0');
      for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>(i * 31 + 7);
      std::string expected = original;
      for (size_t i = 0; i < size; ++i) {
        // The key is entered at its second byte. With ABCDEFGHIJKLMNO the first mask is B, the
        // second is C + 1, and offset 14 is back at A + 0.
        expected[3 + i] ^= static_cast<char>(key[(i + 1) % key.size()] + i % 7);
      }
      std::string bytes = original;
      scrambler.Encrypt(bytes, 3, size);
      ASSERT_EQ(bytes, expected) << key << " " << size;
      scrambler.Decrypt(bytes, 3, size);
      ASSERT_EQ(bytes, original) << key << " " << size;
    }
  }
}

TEST(Scrambler, ARunIsCutAtTheEndOfTheBuffer) {
  const TEncrypt scrambler;
  std::string bytes(4, '\0');
  // Only the two bytes from offset 2 on exist and are changed. The start at 9 below lies past the
  // end, and nothing happens.
  scrambler.Encrypt(bytes, 2, 100);
  EXPECT_EQ(ToHex(bytes),
            "0000"
            "3036");
  scrambler.Encrypt(bytes, 9, 100);
  EXPECT_EQ(ToHex(bytes),
            "0000"
            "3036");
}

}  // namespace
}  // namespace quorvel
