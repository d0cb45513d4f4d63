#include "base/refusal_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(RefusalLog, TellsEachTextOnceWhileItGoesOnAndAgainAfterAQuietSpell) {
  std::vector<std::string> told;
  TRefusalLog::Clock::time_point now{};
  TRefusalLog log([&](const std::string& text) { told.push_back(text); }, [&] { return now; });
  for (int i = 0; i < 100; ++i) {
    log.Tell("a");
    now += std::chrono::minutes(1);
  }
  log.Tell("b");
  EXPECT_EQ(told, (std::vector<std::string>{"a", "b"})) << "one line for a refusal without end";
  now += TRefusalLog::kQuietSpell;
  log.Tell("a");
  EXPECT_EQ(told.back(), "a") << "told again after the quiet spell";

  // Texts without end cannot grow its table without end; those it forgets may be told again.
  told.clear();
  for (int i = 0; i < 1000; ++i) log.Tell(std::to_string(i));
  EXPECT_EQ(told.size(), 1000u);
  log.Tell("999");
  EXPECT_EQ(told.size(), 1000u);

  // A writer that fails is no failure of the receiver's.
  TRefusalLog failing([](const std::string&) { throw std::runtime_error("disk full"); });
  EXPECT_NO_THROW(failing.Tell("x"));
  EXPECT_EQ(RefusalText("行情", 0x6603, "附加数据超过20000个"), "行情服务器的包(类型6603)已拒收:附加数据超过20000个");
  EXPECT_EQ(RefusalText("交易", 0x1006, "x"), "交易服务器的包(类型1006)已拒收:x");
}

}  // namespace
}  // namespace quorvel
