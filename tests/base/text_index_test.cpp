/*
 * Fills an index from a growing list and looks every text up again. The index is given positions
 * and gets the texts through text_at, so the list must keep each text at the position it was
 * inserted with.
 */
#include "base/text_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace std::literals;

TEST(TextIndex, FindsEveryTextOfAGrowingListAndNothingElse) {
  std::vector<std::string> list;
  TTextIndex index;
  const auto text_at = [&](size_t position) -> const std::string& { return list[position]; };
  // The list is empty too, so the answer must come without a call to text_at.
  EXPECT_FALSE(index.Find("W1", text_at)) << "an empty index";
  // Enough texts to grow the index many times over and to share probe chains.
  for (int i = 0; i < 5000; ++i) {
    list.push_back("W" + std::to_string(i));
    index.Insert(list.back(), list.size() - 1);
  }
  list.push_back("a\0b"s);
  index.Insert(list.back(), list.size() - 1);
  ASSERT_EQ(index.Size(), list.size());
  for (size_t position = 0; position < list.size(); ++position) {
    ASSERT_EQ(index.Find(list[position], text_at), position) << list[position];
  }
  // The last two share their start with "a\0b": a comparison that stopped at the zero byte would
  // find them.
  for (const std::string_view absent : {"W5000"sv, "w1"sv, "W01"sv, ""sv, "a"sv, "a\0c"sv}) {
    EXPECT_FALSE(index.Find(absent, text_at)) << absent;
  }

  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_FALSE(index.Find("W1", text_at));
  index.Insert("W1", 1);
  EXPECT_EQ(index.Find("W1", text_at), 1u);
}

}  // namespace
}  // namespace quorvel
