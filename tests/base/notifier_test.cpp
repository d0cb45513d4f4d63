/*
 * Checks that a callback is heard exactly as long as the object returned by Listen is alive,
 * through moves, through changes during a call and past the end of the notifier itself.
 */
#include "base/notifier.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

TEST(Notifier, CallsWhoListensInOrderUntilTheirListeningEnds) {
  TNotifier notifier;
  std::string heard;
  auto first = notifier.Listen([&] { heard += "1"; });
  std::optional<TNotifier::TListening> second = notifier.Listen([&] { heard += "2"; });
  notifier.Notify();
  EXPECT_EQ(heard, "12");
  second.reset();
  notifier.Notify();
  EXPECT_EQ(heard, "121");
  // Moved, it still listens, once.
  TNotifier::TListening moved = std::move(first);
  notifier.Notify();
  EXPECT_EQ(heard, "1211");
}

TEST(Notifier, AListenerMayEndAnotherOrItselfAndTheNotifierMayGoFirst) {
  std::string heard;
  TNotifier::TListening outlives;
  {
    TNotifier notifier;
    // Declared before the first callback, which captures it by reference and empties it in the
    // middle of Notify; the second callback must then be skipped in that same round.
    std::optional<TNotifier::TListening> later;
    auto first = notifier.Listen([&] {
      heard += "1";
      later.reset();
    });
    later = notifier.Listen([&] { heard += "2"; });
    notifier.Notify();
    EXPECT_EQ(heard, "1");
    outlives = notifier.Listen([&] { heard += "3"; });
  }
  // Its notifier is gone: ending it touches nothing.
  outlives.Stop();
  EXPECT_EQ(heard, "1");
}

}  // namespace
}  // namespace quorvel
