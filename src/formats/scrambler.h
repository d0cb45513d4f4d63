// The position-dependent XOR scrambler of packet bodies on the trade and file channels. Byte i of a run is XORed with
// (key byte (i + 1) mod L + i mod 7) mod 256, so one call both scrambles and descrambles.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The base key that the servers use unless the module's settings name another.
inline constexpr std::string_view kDefaultPacketKey = "20591357";

class TEncrypt {
 public:
  // An empty key gives the default key.
  explicit TEncrypt(std::string_view base_key = {});

  const std::string& BaseKey() const { return base_key_; }
  // When not empty it takes the place of the base key, for the rest of a connection.
  const std::string& ConnectionKey() const { return connection_key_; }
  void SetConnectionKey(std::string_view key);
  void ResetConnectionKey() { SetConnectionKey({}); }
  // The key in force.
  const std::string& GetKey() const { return connection_key_.empty() ? base_key_ : connection_key_; }

  // The same transform in place, counted from `start`: applied twice with one key it restores the bytes. A run that
  // reaches past the buffer is cut at its end.
  void Encrypt(std::span<char> buffer, size_t start, size_t count) const;
  void Decrypt(std::span<char> buffer, size_t start, size_t count) const { Encrypt(buffer, start, count); }

 private:
  void MakeStream();

  std::string base_key_;
  std::string connection_key_;
  // The transform repeats every lcm(L, 7) bytes. This holds that period followed by enough further repetitions that
  // every phase can be read in one long run, which the transform XORs in wide words.
  std::vector<unsigned char> stream_;
  size_t period_ = 0;
};

}  // namespace quorvel
