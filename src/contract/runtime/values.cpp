#include "contract/runtime/values.h"

#include "base/numbers.h"

namespace quorvel {

std::string Currency::Text() const {
  // Unsigned, so that the lowest amount has a magnitude too.
  const uint64_t magnitude = scaled_ < 0 ? 0 - static_cast<uint64_t>(scaled_) : static_cast<uint64_t>(scaled_);
  std::string text = (scaled_ < 0 ? "-" : "") + std::to_string(magnitude / kScale);
  std::string fraction = ZeroPadded(static_cast<uint32_t>(magnitude % kScale), 4);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace quorvel
