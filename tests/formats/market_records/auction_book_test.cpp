/*
 * Drives one TAuctionBook through ware snapshots, quotes, states, extras and flags, and compares
 * the "|" separated records that come out. The fixture supplies the context: the trader's own
 * firm, a callback that finds the ware table and a callback that collects error texts. Compose
 * merges incoming records into the book's wares and flags and returns them completed from the
 * table. Calls within a test share one book, so their order matters. The later tests fill the book
 * to its bounds and look at what a refusal leaves behind.
 */
#include "formats/auction_book.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "formats/input_bounds.h"
#include "formats/market_record.h"
#include "support/portable/data_blocks.h"

namespace quorvel {
namespace {

// The rows in WareTable give their values in this order, so a test may rename a column by its
// index but not move one.
const std::vector<TestField> kColumns = WareColumns();

TMemDataSetEx WareTable(const std::vector<TestField>& columns = kColumns) {
  TMemDataSetEx table;
  table.LoadBlock(DataBlock("TB_JJ_WARE", columns,
                            {{"W1", "F01", "白银", "S1", "100", "5.50", "10", "1", "A", "H1", "2024-01-31", "B1", "L1"},
                             {"W2", "F02", "黄金", "S2", "200", "6", "5", "2", "B", "H2", "2024-02-01", "B2", "L2"}}));
  return table;
}

class AuctionBook : public testing::Test {
 protected:
  AuctionBook() {
    // Written in lower case while the table has F01, so the △ of W1 also shows that firms match in
    // any letter case.
    context_.OwnFirmId = "f01";
    // Hands out the address of the member, which stays the same when a test assigns a new table to
    // table_; a closed table reads as none. The count lets a test tell a new look-up from the use
    // of a table already found.
    context_.FindWareTable = [this] {
      ++lookups_;
      return table_.IsOpen() ? &table_ : nullptr;
    };
    context_.ShowError = [this](std::string_view text) { errors_.emplace_back(text); };
  }

  std::string Compose(TAuctionKind kind, std::string_view text) { return book_.Compose(kind, text, context_); }
  std::string Field(TAuctionKind kind, std::string_view text, int position) {
    return std::string(GetRecordField(Compose(kind, text), position));
  }

  TMemDataSetEx table_ = WareTable();
  TAuctionBook book_;
  TComposeContext context_;
  int lookups_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(AuctionBook, AComposedRecordHasEveryValueInItsPlace) {
  // The five quotes are followed by a firm, the state 4 and 90 seconds, which read as 竞价中 and
  // 01分30秒. The table's 5.50 comes out as 5.5.
  EXPECT_EQ(Compose(TAuctionKind::kWare, "W1|1.1|2.2|3.3|4.4|5.5|F09|4|90\x06"),
            "||W1|△|白银|S1|100|5.5|1.1|2.2|3.3|4.4|5.5|10|1|竞价中|01分30秒|A|【详细】|F09|H1|2024-01-31|B1|"
            "|||0|||90||0|N|0|L1|F01|\x06");
  context_.MarketFlag = true;
  // A state brings only a code and seconds, so the quotes and F09 are still those of the snapshot.
  // 3661 seconds are one hour, one minute and one second. With MarketFlag set, position 17 holds 0
  // in place of 【详细】.
  EXPECT_EQ(Compose(TAuctionKind::kState, "W1|31|3661"),
            "||W1|△|白银|S1|100|5.5|1.1|2.2|3.3|4.4|5.5|10|1|倒计时|01小时01分01秒|A|0|F09|H1|2024-01-31|B1|"
            "|||0|||3661|31|2|N|0|L1|F01|\x06");
  EXPECT_EQ(book_.Wares().size(), 1u);
  EXPECT_EQ(lookups_, 1);
}

TEST_F(AuctionBook, MarksShowTheTradersOwnFirm) {
  struct Case {
    const char* own;
    const char* record;
    const char* marks;
  };
  // △ stands when the ware's firm in the table is the trader's own, * when the firm in the record
  // is. W9 is not in the table and its record names no firm, so a blank own id meets only blanks
  // there and must still not count as a match.
  const Case cases[] = {
      {"f01", "W1|1|2|3|4|5|F01", "△*"}, {"F02", "W1|1|2|3|4|5|f02", "*"}, {"F03", "W2|1|2|3|4|5|x", ""},
      {"", "W9|1|2|3|4|5|", ""},         {"  ", "W9|1|2|3|4|5|", ""},
  };
  for (const Case& c : cases) {
    context_.OwnFirmId = c.own;
    EXPECT_EQ(Field(TAuctionKind::kQuote, c.record, 2), c.marks) << c.own << " " << c.record;
  }
}

TEST_F(AuctionBook, StateCodesReadAsTexts) {
  // The first character picks the text, so 42 reads like 4. An unknown code is shown whole in
  // brackets, and an empty one counts as 0.
  const std::pair<const char*, const char*> cases[] = {
      {"W1|1", "未开市"},  {"W1|2", "第一倒计时"}, {"W1|42", "竞价中"},  {"W1|5", "暂停"},
      {"W1|7", "未交易"},  {"W1|8", "申报撮合"},   {"W1|9", "申报阶段"}, {"W1|A1", "未知[A1]"},
      {"W1|0", "未知[0]"}, {"W1|", "未知[0]"},     {"W1|6", "已流标"},
  };
  for (const auto& [record, text] : cases) EXPECT_EQ(Field(TAuctionKind::kState, record, 14), text) << record;

  // State 6 has two texts and the second quote decides between them: 2 gives 已结束, while 0.00, an
  // empty value and one that is no number give 已流标.
  for (const auto& [quote2, text] : {std::pair{"0.00", "已流标"}, {"x", "已流标"}, {"", "已流标"}, {"2", "已结束"}}) {
    const std::string record = std::string("W2|1|") + quote2 + "|3|4|5|6|6|30";
    const std::string composed = Compose(TAuctionKind::kWare, record);
    EXPECT_EQ(GetRecordField(composed, 14), text) << quote2;
    EXPECT_EQ(GetRecordField(composed, 15), "30秒");
    EXPECT_EQ(GetRecordField(composed, 28), "30");
  }
  // The last field present stands for those that are missing.
  const std::string short_record = Compose(TAuctionKind::kWare, "W1|1|2|3|4|5|3");
  // The record ends at position 6, so its 3 is read as the firm, the state and the seconds alike.
  EXPECT_EQ(GetRecordField(short_record, 14), "倒计时");
  EXPECT_EQ(GetRecordField(short_record, 15), "03秒");
  EXPECT_EQ(GetRecordField(short_record, 28), "3");
}

TEST_F(AuctionBook, WithoutTheTableWaresServeOneRecordAndAreLookedForOncePerText) {
  table_ = TMemDataSetEx();
  const std::string composed = Compose(TAuctionKind::kQuote, "W1|1\x06W2|2\x06W1|3");
  // Three records cost one look-up: a failed search is not repeated within a text, but the next
  // text searches again.
  EXPECT_EQ(lookups_, 1);
  EXPECT_TRUE(book_.Wares().empty());
  EXPECT_EQ(GetRecordField(composed, 3), "") << "no name without the table";
  EXPECT_EQ(SplitRecords(composed).size(), 3u);
  EXPECT_EQ(book_.Flags().size(), 2u) << "a composed ware has its flag";
  EXPECT_EQ(book_.Snapshot(context_), "");

  table_ = WareTable();
  Compose(TAuctionKind::kQuote, "W1|4");
  EXPECT_EQ(lookups_, 2);
  Compose(TAuctionKind::kQuote, "W3|4");
  EXPECT_EQ(lookups_, 2) << "a table once found is kept";
  // Only W1 and W3 are here, because W2 was composed while there was no table and was not kept.
  ASSERT_EQ(book_.Wares().size(), 2u);
  EXPECT_EQ(book_.Wares()[0].WARENAME, "白银");
  EXPECT_EQ(book_.Wares()[1].Spare4, "") << "a ware the table lacks";
}

TEST_F(AuctionBook, AStateBeforeAnySnapshotMakesTheWareFromTheTable) {
  Compose(TAuctionKind::kState, "W2|3|15");
  ASSERT_EQ(book_.Wares().size(), 1u);
  const TJJWareRecord& ware = book_.Wares()[0];
  EXPECT_EQ(ware.WARENAME, "黄金");
  EXPECT_EQ(ware.SDATE, "2024-02-01");
  // A ware found in the table has 0 here, unlike W3 in the test above, where it is empty.
  EXPECT_EQ(ware.Spare4, "0");
  EXPECT_EQ(ware.Quote1, "");
  EXPECT_EQ(ware.StateText, "倒计时");
  EXPECT_EQ(ware.StateCode, "3");
  EXPECT_EQ(ware.Countdown, "15");
  EXPECT_EQ(ware.Kind, "2");

  Compose(TAuctionKind::kQuote, "W2|9");
  EXPECT_EQ(book_.Wares()[0].StateText, "倒计时") << "a quote carries no state";
  book_.ClearWares();
  EXPECT_TRUE(book_.Wares().empty());
}

TEST_F(AuctionBook, AMissingColumnIsShownAndTheWareKeepsWhatWasRead) {
  std::vector<TestField> columns = kColumns;
  columns[3].Name = "OTHER";  // SECTID
  table_ = WareTable(columns);
  // Reading stops at the first column that is missing: WARENAME was read before it and is kept,
  // NUM would come after it and stays empty.
  Compose(TAuctionKind::kQuote, "W1|1");
  ASSERT_EQ(errors_, (std::vector<std::string>{"竞价品种参数加载失败,原因:字段[SECTID]不存在"}));
  ASSERT_EQ(book_.Wares().size(), 1u);
  EXPECT_EQ(book_.Wares()[0].WARENAME, "白银");
  EXPECT_EQ(book_.Wares()[0].NUM, "");
}

TEST_F(AuctionBook, PartsGatherUntilTheLastOne) {
  // Blanks, line ends and the closing 0x06 of a part do not matter: the parts come out joined by
  // exactly one 0x06, with none at the end.
  EXPECT_FALSE(book_.AddPart(TAuctionKind::kWare, " W1|1\x06\r\n", false));
  // Each kind gathers apart, so Q waits here until the last quote part, whatever the ware parts do
  // meanwhile.
  EXPECT_FALSE(book_.AddPart(TAuctionKind::kQuote, "Q", false));
  EXPECT_FALSE(book_.AddPart(TAuctionKind::kWare, "W2|2\x06", false));
  EXPECT_EQ(book_.AddPart(TAuctionKind::kWare, "W3|3 ", true), "W1|1\x06W2|2\x06W3|3");
  EXPECT_EQ(book_.AddPart(TAuctionKind::kWare, "W4", true), "W4");
  EXPECT_EQ(book_.AddPart(TAuctionKind::kQuote, "R\x06", true), "Q\x06R");
}

TEST_F(AuctionBook, ExtrasAndFlagsAreKeyedLists) {
  EXPECT_EQ(book_.ExtraListText(), "");
  // The second E1 replaces the whole first one but keeps its place ahead of E2, and the value
  // after the key is put in upper case. The literals are split after \x06 because a hex escape
  // takes in every hex digit that follows, and the E of the next key is one.
  book_.UpdateExtras(
      "E1| abc |2| 3 |4|5|6\x06"
      "E2\x06"
      "E1|x");
  // A field past the end of a record reads as its last one.
  EXPECT_EQ(book_.ExtraListText(), "|E1|X|x|x|x|x|x|\x06|E2|E2|E2|E2|E2|E2|E2|\x06");
  book_.UpdateExtras("E2|a|b|c|d|e|f");
  EXPECT_EQ(book_.ExtraListText(), "|E1|X|x|x|x|x|x|\x06|E2|A|b|c|d|e|f|\x06");

  Compose(TAuctionKind::kWare, "W1|1\x06W2|2");
  // Composing gave both wares the flag values empty, 0 and N. The third value of W2 now becomes H,
  // which hides it from the snapshot. W3 gets a flag although the book has no such ware.
  book_.UpdateFlags("W2| a | b | h \x06W3|x");
  EXPECT_EQ(book_.FlagListText(), "|W1||0|N|\x06|W2|a|b|H|\x06|W3|x|x|X|\x06");
  const std::string snapshot = book_.Snapshot(context_);
  EXPECT_EQ(SplitRecords(snapshot).size(), 1u) << "the hidden ware is left out";
  EXPECT_EQ(GetRecordField(snapshot, 1), "W1");
  EXPECT_EQ(GetRecordField(snapshot, 31), "N");
  EXPECT_EQ(GetRecordField(Compose(TAuctionKind::kQuote, "W2|5"), 31), "H") << "a hidden ware is still composed";
  EXPECT_EQ(kAuctionSubscription, "Kind=1\x01PIDList=6600,6601,6602,6603,6604");
}

TEST_F(AuctionBook, NoValueMovesTheFieldsAfterIt) {
  // A separator in a table value, and half a character at the end of a value, which would take the next "|" for
  // its second byte.
  table_.LoadBlock(DataBlock("TB_JJ_WARE", kColumns,
                             {{"W1", "F01", "白|银",
                               "S\x06"
                               "1",
                               "100", "5.50", "10", "1", "A\x81", "H1", "2024-01-31", "B1", "L1"}}));
  const std::string composed = Compose(TAuctionKind::kWare, "W1|1.1");
  ASSERT_EQ(SplitRecords(composed).size(), 1u);
  // A separator inside a value and the lone 0x81 each turn into one space. F01 at position 34,
  // behind all of them, shows that no bar was gained or lost on the way.
  EXPECT_EQ(GetRecordField(composed, 3), "白 银");
  EXPECT_EQ(GetRecordField(composed, 4), "S 1");
  EXPECT_EQ(GetRecordField(composed, 16), "A ");
  EXPECT_EQ(GetRecordField(composed, 34), "F01");

  book_.UpdateExtras("E1\x81");
  EXPECT_EQ(book_.ExtraListText(), "|E1 |E1 |E1 |E1 |E1 |E1 |E1 |\x06");
}

// Records "K0|x", "K1|x" … of the keys from `first` on.
std::string KeyedRecords(size_t first, size_t count) {
  std::string text;
  // Every record closes with its own 0x06, so the results of two calls can be joined as they are.
  for (size_t i = first; i < first + count; ++i) text += "K" + std::to_string(i) + "|x\x06";
  return text;
}

// Turns a refusal into its message for comparison. A call that goes through gives "taken", which
// none of the expected messages equals, and an exception of another type passes on and fails the
// test.
template <typename Call>
std::string Refusal(Call&& call) {
  try {
    call();
  } catch (const InputRefused& refusal) {
    return refusal.what();
  }
  return "taken";
}

TEST_F(AuctionBook, PartsPastTheirBoundAreRefusedUpToTheLastAndTheirRoomIsGivenBack) {
  const std::string half(kMaxAuctionText / 2, 'p');
  EXPECT_FALSE(book_.AddPart(TAuctionKind::kWare, half, false));
  // With the 0x06 after the first part, the two are the bound exactly.
  const std::optional<std::string> whole = book_.AddPart(TAuctionKind::kWare, half.substr(1), true);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), kMaxAuctionText);
  EXPECT_LT(book_.PartsCapacity(), 100u) << "the room goes with the text";

  EXPECT_FALSE(book_.AddPart(TAuctionKind::kWare, half, false));
  EXPECT_FALSE(book_.AddPart(TAuctionKind::kQuote, "Q1|1", false));
  // Half the bound, a 0x06 and another half are one byte too many; the text above fitted because
  // its second part was one byte shorter.
  EXPECT_EQ(Refusal([&] { book_.AddPart(TAuctionKind::kWare, half, false); }), "分包合计超过8MB");
  EXPECT_LT(book_.PartsCapacity(), 100u);
  // The parts after it belong to the text refused, up to and with its last one.
  EXPECT_EQ(Refusal([&] { book_.AddPart(TAuctionKind::kWare, "W1|1", false); }), "分包合计超过8MB");
  // The part marked as last is refused too, but it closes the refused text, which is why W3 is
  // taken after it.
  EXPECT_EQ(Refusal([&] { book_.AddPart(TAuctionKind::kWare, "W2|2", true); }), "分包合计超过8MB");
  EXPECT_EQ(book_.AddPart(TAuctionKind::kWare, "W3|3", true), "W3|3") << "the next text is taken";
  EXPECT_EQ(book_.AddPart(TAuctionKind::kQuote, "Q2|2", true), "Q1|1\x06Q2|2") << "other kinds go on";
  // A last part past the bound on its own ends its text too.
  EXPECT_THROW(book_.AddPart(TAuctionKind::kState, std::string(kMaxAuctionText + 1, 's'), true), InputRefused);
  EXPECT_EQ(book_.AddPart(TAuctionKind::kState, "S1", true), "S1");
}

TEST_F(AuctionBook, ARecordOrATextPastItsBoundIsRefusedWhole) {
  // Three bytes of key and bar, the value and the 0x06 add up to exactly kMaxAuctionRecord, so the
  // 0x06 counts as part of the record.
  const std::string longest = "E1|" + std::string(kMaxAuctionRecord - 4, 'e') + "\x06";
  book_.UpdateExtras(longest);
  EXPECT_EQ(book_.Extras()[0]->Field1.size(), kMaxAuctionRecord - 4);
  // The E2 record is short enough and stands first, yet it must not be taken, so the lengths have
  // to be checked before anything is merged. The E1 record is 3 bytes plus the bound less 2, one
  // byte too long.
  EXPECT_EQ(Refusal([&] {
              book_.UpdateExtras(
                  "E2|2\x06"
                  "E1|" +
                  std::string(kMaxAuctionRecord - 2, 'f'));
            }),
            "一条记录超过1KB");
  EXPECT_EQ(Refusal([&] { Compose(TAuctionKind::kQuote, "W1|" + std::string(kMaxAuctionRecord, '1')); }),
            "一条记录超过1KB");
  ASSERT_EQ(book_.Extras().size(), 1u) << "nothing of a refused text is taken";
  EXPECT_EQ(book_.Extras()[0]->Field1.size(), kMaxAuctionRecord - 4);
  EXPECT_TRUE(book_.Wares().empty());

  // Records of a known key: many, but not without end.
  const std::string many = [] {
    std::string text;
    for (size_t i = 0; i < kMaxAuctionRecords; ++i) text += "W1|1\x06";
    return text;
  }();
  EXPECT_EQ(SplitRecords(Compose(TAuctionKind::kQuote, many)).size(), kMaxAuctionRecords);
  // One record more than 50000, all of one key: records are bounded apart from keys. W1 keeps the
  // quote 1, so the 2 was not applied.
  EXPECT_EQ(Refusal([&] { Compose(TAuctionKind::kQuote, many + "W1|2"); }), "记录超过50000条");
  EXPECT_EQ(book_.Wares()[0].Quote1, "1");
}

TEST_F(AuctionBook, NewKeysPastATablesBoundAreRefusedAndReleaseTheTable) {
  // The extras: up to the bound in two texts, then one key more.
  book_.UpdateExtras(KeyedRecords(0, kMaxAuctionKeys - 1));
  // K19999 is the 20000th key; the five known ones only replace their entries and take no room.
  book_.UpdateExtras(KeyedRecords(kMaxAuctionKeys - 1, 1) + KeyedRecords(0, 5));
  EXPECT_EQ(book_.Extras().size(), kMaxAuctionKeys);
  // One new key, K20000, is enough to lose the entire table, even behind three known ones.
  EXPECT_EQ(Refusal([&] { book_.UpdateExtras(KeyedRecords(0, 3) + KeyedRecords(kMaxAuctionKeys, 1)); }),
            "附加数据超过20000个,该表已释放");
  EXPECT_TRUE(book_.Extras().empty());
  // Clearing a vector leaves its storage in place, so only the capacity tells whether the memory
  // was given back.
  EXPECT_EQ(book_.Extras().capacity(), 0u) << "released, not only cleared";
  book_.UpdateExtras("E1|a");
  EXPECT_EQ(book_.ExtraListText(), "|E1|A|a|a|a|a|a|\x06") << "the next text is taken";

  // The flags, the same.
  book_.UpdateFlags(KeyedRecords(0, kMaxAuctionKeys));
  EXPECT_EQ(Refusal([&] { book_.UpdateFlags(KeyedRecords(kMaxAuctionKeys, 1)); }), "品种标志超过20000个,该表已释放");
  EXPECT_EQ(book_.Flags().capacity(), 0u);

  // The wares, by quotes and states with keys without end; each ware composed has its flag too.
  Compose(TAuctionKind::kQuote, KeyedRecords(0, kMaxAuctionKeys));
  EXPECT_EQ(book_.Wares().size(), kMaxAuctionKeys);
  EXPECT_EQ(book_.Flags().size(), kMaxAuctionKeys);
  // The wares are refused and released here while the 20000 flags stay. The same key sent again as
  // a quote therefore finds room among the wares but is refused by the flags, and only then is K1
  // taken.
  EXPECT_EQ(Refusal([&] { Compose(TAuctionKind::kState, KeyedRecords(kMaxAuctionKeys, 1)); }),
            "品种超过20000个,该表已释放");
  EXPECT_EQ(book_.Wares().capacity(), 0u);
  EXPECT_EQ(Refusal([&] { Compose(TAuctionKind::kQuote, KeyedRecords(kMaxAuctionKeys, 1)); }),
            "品种标志超过20000个,该表已释放");
  EXPECT_EQ(SplitRecords(Compose(TAuctionKind::kQuote, "K1|7")).size(), 1u);
  EXPECT_EQ(book_.Wares()[0].Quote1, "7");
}

TEST_F(AuctionBook, ASnapshotOfMoreWaresThanTheBoundIsRefusedAndLeavesTheWares) {
  Compose(TAuctionKind::kWare, "W1|1");
  const std::string most = KeyedRecords(0, kMaxAuctionKeys - 1);
  // 19999 keys and W1 make exactly 20000, although the book already holds a W1.
  EXPECT_NO_THROW(book_.Check(TAuctionKind::kWare, most + "W1|2")) << "a snapshot counts its own wares alone";
  // This makes 20001 wares. The message does not speak of a release, since the wares in the book
  // stay as they were.
  EXPECT_EQ(Refusal([&] { book_.Check(TAuctionKind::kWare, most + KeyedRecords(kMaxAuctionKeys, 2)); }),
            "品种超过20000个");
  ASSERT_EQ(book_.Wares().size(), 1u);
  EXPECT_EQ(book_.Wares()[0].WAREID, "W1");
}

}  // namespace
}  // namespace quorvel
