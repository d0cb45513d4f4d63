/*
 * Checks how market texts are cut into records and fields, and how two lists keep the latest
 * record for each key. Records end with 0x06 and fields stand between bars; TRecordCache finds its
 * key by position or by name, and TMarketStateList by the MID field. In both lists a newer record
 * takes the place of the older one, so the order stays that in which the keys first came.
 */
#include "formats/market_record.h"

#include <gtest/gtest.h>

#include "formats/market_state.h"
#include "formats/record_cache.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

// 億 is 83 7C: its second byte is a "|".
TEST(MarketRecord, FieldsStandBetweenBars) {
  struct Case {
    std::string record;
    int index;
    std::string field;
  };
  // One leading bar is dropped, so "||x|" has the fields empty, x and empty. An index past the end
  // gives the last field and a negative one gives nothing. The 0x06 ends the search: index 2 of
  // the first of two records is its own b, not the d of the next.
  const Case cases[] = {
      {"a|b|c", 0, "a"},
      {"a|b|c", 2, "c"},
      {"a|b|c", 9, "c"},
      {"a|b|c", -1, ""},
      {"|a|b", 0, "a"},
      {"||x|", 0, ""},
      {"||x|", 1, "x"},
      {"||x|", 2, ""},
      {"a||c", 1, ""},
      {"a|b\x06"
       "c|d",
       2, "b"},
      {"\x06"
       "a",
       0, ""},
      {"", 0, ""},
      {"億|b", 0, "億"},
      {"億|b", 1, "b"},
      {"a|億|", 1, "億"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetRecordField(c.record, c.index), c.field) << c.record << " " << c.index;
}

TEST(MarketRecord, RecordsEndWith0x06) {
  EXPECT_TRUE(SplitRecords(" \r\n").empty());
  // Each piece keeps its 0x06, and a last record without one still counts.
  EXPECT_EQ(SplitRecords("a\x06"
                         "b"),
            (std::vector<std::string_view>{"a\x06", "b"}));
  EXPECT_EQ(SplitRecords("\x06"
                         "a\x06"),
            (std::vector<std::string_view>{"\x06", "a\x06"}));
  EXPECT_EQ(WholeRecord("b"), "b\x06");
  EXPECT_EQ(WholeRecord("b\x06"), "b\x06");
}

TEST(RecordCache, KeepsTheLatestRecordOfEachKeyInTheOrderKeysCame) {
  TRecordCache cache;
  // The key is the field at position 1. The record with an empty key is skipped, and K1|new gains
  // the 0x06 it lacks before it is stored.
  cache.Parse(1,
              "x|K1|old\x06"
              "x||none\x06"
              "x|K2|two\x06"
              "x|K1|new");
  ASSERT_EQ(cache.Entries().size(), 2u);
  EXPECT_EQ(cache.Entries()[0]->Key, "K1");
  EXPECT_EQ(cache.Entries()[0]->RecordText, "x|K1|new\x06");
  EXPECT_EQ(cache.Entries()[1]->RecordText, "x|K2|two\x06");
  EXPECT_EQ(cache.Find("K2"), cache.Entries()[1].get());
  cache.Parse(0, "  ");
  EXPECT_EQ(cache.Entries().size(), 2u);

  // The name matches in any letter case and the blank after K3 is trimmed. The record without CODE
  // is skipped, while K1 replaces the entry that Parse made.
  cache.ParseByName("code",
                    "a=1;CODE=K3 ;b=2\x06"
                    "CODE=K1;c=3\x06"
                    "nothing=1",
                    ';');
  ASSERT_EQ(cache.Entries().size(), 3u);
  EXPECT_EQ(cache.Entries()[0]->RecordText, "CODE=K1;c=3\x06");
  EXPECT_EQ(cache.Entries()[2]->Key, "K3");
  EXPECT_EQ(cache.Entries()[2]->Tag, 0);
  cache.Clear();
  EXPECT_TRUE(cache.Entries().empty());
  EXPECT_FALSE(cache.Find("K1"));
}

TEST(MarketState, EachMarketKeepsItsLatestRecord) {
  TMarketStateList states;
  states.Merge(
      "MID=1\x01"
      "S=a\x06"
      "MID=2\x01"
      "S=b\x06");
  states.Merge(
      "mid=1\x01"
      "S=c\x06"
      "MID=3\x01"
      "S=d");
  // A record without a MID is dropped here, as the list already has entries.
  states.Merge("S=no market\x06");
  EXPECT_EQ(states.Text(),
            "mid=1\x01"
            "S=c\x06\r\nMID=2\x01"
            "S=b\x06\r\nMID=3\x01"
            "S=d\x06\r\n");

  TMarketStateList first;
  // At the head of an empty list the record without a MID is kept. The ids a and A are one market,
  // so the later record replaces the earlier.
  first.Merge(
      "S=no market\x06"
      "MID=a\x06"
      "MID=A\x01"
      "X=1\x06");
  EXPECT_EQ(first.Entries(), (TStringList{"S=no market\x06",
                                          "MID=A\x01"
                                          "X=1\x06"}));
  first.Merge("");
  EXPECT_EQ(first.Entries().size(), 2u);
}

}  // namespace
}  // namespace quorvel
