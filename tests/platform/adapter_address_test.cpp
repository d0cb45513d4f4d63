#include "platform/adapter_address.h"

#include <gtest/gtest.h>

#include <regex>

namespace quorvel {
namespace {

// Wine has an adapter as soon as the machine has one; without any, both forms are empty, which is the answer then.
TEST(AdapterAddress, IsSixUpperCaseHexadecimalBytesInBothFormsOrNothing) {
  const std::string address = GetAdapterAddress();
  const std::string plain = GetAdapterAddressPlain();
  if (address.empty()) {
    EXPECT_EQ(plain, "");
    return;
  }
  EXPECT_TRUE(std::regex_match(address, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << address;
  std::string joined = address;
  std::erase(joined, '-');
  EXPECT_EQ(plain, joined);
}

}  // namespace
}  // namespace quorvel
