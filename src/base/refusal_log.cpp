#include "base/refusal_log.h"

#include <cstdio>

#include "base/text.h"

namespace quorvel {

std::string RefusalText(std::string_view server, uint16_t packet_type, std::string_view reason) {
  char type[8];
  std::snprintf(type, sizeof type, "%04X", static_cast<unsigned>(packet_type));
  return FormatText("%s服务器的包(类型%s)已拒收:%s", {server, type, reason});
}

void TRefusalLog::Tell(const std::string& text) noexcept {
  try {
    const Clock::time_point now = now_();
    {
      const std::scoped_lock lock(mutex_);
      if (last_.size() >= kMaxTexts && !last_.contains(text)) last_.clear();
      const auto [slot, added] = last_.try_emplace(text, now);
      const bool quiet = added || now - slot->second >= kQuietSpell;
      // Every refusal starts the spell again: one line for a refusal that goes on without end.
      slot->second = now;
      if (!quiet) return;
    }
    write_(text);
  } catch (...) {
  }
}

}  // namespace quorvel
