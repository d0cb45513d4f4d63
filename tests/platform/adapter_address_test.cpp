#include "platform/adapter_address.h"

#include <gtest/gtest.h>

#include <regex>

namespace quorvel {
namespace {

// Wine has an adapter as soon as the machine has one; without any, both are empty.
TEST(AdapterAddress, IsSixUpperCaseHexadecimalBytesInBothForms) {
  const std::string address = GetAdapterAddress();
  const std::string plain = GetAdapterAddressPlain();
  if (address.empty()) {
    EXPECT_EQ(plain, "");
    GTEST_SKIP() << "this machine has no network adapter";
  }
  EXPECT_TRUE(std::regex_match(address, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << address;
  std::string joined = address;
  std::erase(joined, '-');
  EXPECT_EQ(plain, joined);
}

}  // namespace
}  // namespace quorvel
