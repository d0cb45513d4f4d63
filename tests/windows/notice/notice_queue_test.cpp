#include "windows/notice/notice_queue.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TNoticeRequest Closing(const std::string& text) {
  return {text, "", false, nullptr};
}
TNoticeRequest Kept(const std::string& text) {
  return {text, "", true, nullptr};
}

std::string TakeText(TNoticeQueue& queue) {
  const auto request = queue.Take();
  return request ? request->Text : "(none)";
}

TEST(NoticeQueue, FirstComeFirstTakenAndTheOldestThatClosesByItselfGoesFirstWhenFull) {
  TNoticeQueue queue(2, 3);
  EXPECT_EQ(queue.Add(Kept("k1")), TNoticeQueue::TAdded::kAdded);
  EXPECT_EQ(queue.Add(Closing("c1")), TNoticeQueue::TAdded::kAdded);
  EXPECT_EQ(queue.Add(Closing("c2")), TNoticeQueue::TAdded::kAdded);
  EXPECT_EQ(queue.Add(Kept("k2")), TNoticeQueue::TAdded::kAdded);
  // Full of those that close by themselves: the oldest of them goes, never one that stays.
  EXPECT_EQ(queue.Add(Closing("c3")), TNoticeQueue::TAdded::kOldestPutOut);
  EXPECT_EQ(queue.Add(Kept("k3")), TNoticeQueue::TAdded::kAdded);
  // Past their own bound those that stay are refused, and nothing waiting goes.
  EXPECT_EQ(queue.Add(Kept("k4")), TNoticeQueue::TAdded::kRefused);
  EXPECT_EQ(queue.Size(), 5u);
  for (const char* expected : {"k1", "c2", "k2", "c3", "k3", "(none)"}) EXPECT_EQ(TakeText(queue), expected);
  EXPECT_TRUE(queue.Empty());

  // Without room for any that close by themselves, they are refused.
  TNoticeQueue none(0, 1);
  EXPECT_EQ(none.Add(Closing("c")), TNoticeQueue::TAdded::kRefused);
  EXPECT_TRUE(none.Empty());
}

TEST(NoticeQueue, OneTakenAndPutBackKeepsItsTurnAmongThoseThatCameAfter) {
  TNoticeQueue queue(10, 10);
  for (const char* text : {"a", "b", "c", "d"}) queue.Add(text[0] == 'b' ? Kept(text) : Closing(text));
  auto a = queue.Take();
  auto b = queue.Take();
  auto c = queue.Take();
  queue.Add(Closing("e"));
  // Given back in any order, they come again in the order of their arrival, before what came later.
  queue.PutBack(std::move(*c));
  queue.PutBack(std::move(*a));
  queue.PutBack(std::move(*b));
  for (const char* expected : {"a", "b", "c", "d", "e"}) EXPECT_EQ(TakeText(queue), expected);
}

}  // namespace
}  // namespace quorvel
