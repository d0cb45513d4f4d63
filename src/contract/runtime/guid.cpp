#include "contract/runtime/guid.h"

#include "base/numbers.h"

namespace quorvel {

namespace {

std::string BigEndianHex(uint32_t number, size_t bytes) {
  std::string raw;
  for (size_t i = bytes; i-- > 0;) raw.push_back(static_cast<char>(number >> (8 * i)));
  return ToHex(raw);
}

}  // namespace

std::string TGuid::Text() const {
  const std::string tail = ToHex(std::string_view(reinterpret_cast<const char*>(Data4.data()), Data4.size()));
  return "{" + BigEndianHex(Data1, 4) + "-" + BigEndianHex(Data2, 2) + "-" + BigEndianHex(Data3, 2) + "-" +
         tail.substr(0, 4) + "-" + tail.substr(4) + "}";
}

}  // namespace quorvel
