// Tells refused input in the host's log: each text once, and again only after a quiet spell without it, so that a
// server that goes on sending what is refused cannot fill the log with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvel {

// "行情服务器的包(类型6603)已拒收:" and the reason, for a packet of the server named.
std::string RefusalText(std::string_view server, uint16_t packet_type, std::string_view reason);

class TRefusalLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kQuietSpell{10};

  explicit TRefusalLog(std::function<void(const std::string&)> write,
                       std::function<Clock::time_point()> now = &Clock::now)
      : write_(std::move(write)), now_(std::move(now)) {}

  // Writes the text unless it was refused within the quiet spell before. Thread-safe; never throws.
  void Tell(const std::string& text) noexcept;

 private:
  // The texts are few (one for each bound and packet type); a table that holds more than this starts again.
  static constexpr size_t kMaxTexts = 256;

  std::function<void(const std::string&)> write_;
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::unordered_map<std::string, Clock::time_point> last_;  // Each text refused, and when it was last refused.
};

}  // namespace quorvel
