/*
 * Follows table data from the bytes of a .Dat file to a typed cell. ValueFromText turns one text
 * into a value by its column's kind, TMemDataSetEx reads one block into columns and rows, and
 * TDataResourceManager reads the files that FileList.ini names and finds their tables by name.
 * Reading ends at damage: the table throws Error, and the manager passes the reason to its
 * callback. The global operator new is replaced here to measure the largest allocation made while
 * damaged files are read.
 */
#include "formats/block_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/error.h"
#include "formats/data_resource_manager.h"
#include "formats/input_bounds.h"
#include "support/portable/data_blocks.h"
#include "support/portable/helpers.h"
#include "support/portable/temp_dir.h"

// The largest single allocation while `watching` is set: a damaged file must never make the reader ask for what a
// length field claims.
namespace {
// Off except around the load under test, so that building the test data does not count.
std::atomic<bool> watching = false;
std::atomic<size_t> largest = 0;
}  // namespace

// Replaces the allocation of the whole test program, not only of this test, so it must behave as
// the standard one does: memory or bad_alloc, never null.
void* operator new(size_t size) {
  if (watching && size > largest) largest = size;
  // malloc(0) may return null, which would look like a failure here, so an empty request takes one
  // byte.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Goes through the form above, so arrays are measured too.
void* operator new[](size_t size) {
  return operator new(size);
}
// The memory comes from malloc, so each form of delete has to give it back with free.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
// The sized forms are replaced as well, since the compiler may call them in place of the plain
// ones; free has no use for the size.
void operator delete(void* memory, size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
  std::free(memory);
}

namespace quorvel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Name, kind code and size: two text columns of 10 and 40 bytes around an integer column, which
// needs no size.
const std::vector<TestField> kWareFields = {{"WAREID", 1, 10}, {"NUM", 3}, {"WARENAME", 1, 40}};

// A record_count that is given makes the block claim that number of rows, whatever it holds; the
// damage tests use this.
std::string WareBlock(const Rows& rows, int record_count = -1) {
  return DataBlock("TB_JJ_WARE", kWareFields, rows, record_count);
}

// Reads each cell back as text, so a cell without a value shows as an empty string.
Rows TableRows(const TMemDataSetEx& table) {
  Rows rows;
  for (size_t r = 0; r < table.RowCount(); ++r) {
    rows.emplace_back();
    for (size_t f = 0; f < table.Fields().size(); ++f) rows.back().push_back(table.Text(r, f));
  }
  return rows;
}

TEST(BlockTable, EachKindTurnsTextIntoItsValue) {
  struct Case {
    uint8_t code;
    // Cuts the texts of codes 1 and 23 by bytes: 4 keeps two Chinese characters of two bytes each.
    // Code 24 is not cut here, and 0 sets no limit.
    uint16_t size;
    const char* text;
    const char* read;  // nullptr: rejected
  };
  // The rejected texts lie mostly just past an edge: 32768 is one more than 16 signed bits hold,
  // 2147483648 one more than 32 signed bits hold, and 24:00:00 one second after the last time of a
  // day. Code 3 reads a $ as hexadecimal, so $10 is 16. An exponent is good for code 6 but not for
  // the decimals of code 8, and code 11 takes a date without a time but not a time without a date.
  const Case cases[] = {
      {1, 4, "白银现货", "白银"},
      {1, 0, " a ", " a "},
      {23, 3, "abcd", "abc"},
      {24, 2, "宽字符", "宽字符"},
      {2, 0, "-32768", "-32768"},
      {2, 0, "32768", nullptr},
      {4, 0, "65535", "65535"},
      {4, 0, "-1", nullptr},
      {3, 0, " 42 ", "42"},
      {3, 0, "4.5", nullptr},
      {3, 0, "$10", "16"},
      {3, 0, "2147483648", nullptr},
      {14, 0, "7", "7"},
      {25, 0, "-9000000000", "-9000000000"},
      {5, 0, "t", "True"},
      {5, 0, "FALSE", "False"},
      {5, 0, "yes", nullptr},
      {6, 8, "1.50", "1.5"},
      {6, 0, "1e20", "1E20"},
      {6, 0, "-2.5e-7", "-2.5E-7"},
      {7, 0, "12.345", "12.345"},
      {6, 0, "abc", nullptr},
      {8, 10, "-012.50", "-12.5"},
      {37, 0, "+.5", "0.5"},
      {8, 0, "1e3", nullptr},
      {9, 0, "2024-1-31", "2024-01-31"},
      {9, 0, "2024/02/30", nullptr},
      {10, 0, "9:30", "09:30:00"},
      {10, 0, "24:00:00", nullptr},
      {11, 0, "2024-01-31 09:30:05", "2024-01-31 09:30:05"},
      {11, 0, "2024-01-31", "2024-01-31"},
      {36, 0, "2024-01-31 09:30:05.250", "2024-01-31 09:30:05"},
      {11, 0, "09:30", nullptr},
      {12, 0, "\x01\x02", "\x01\x02"},
      {16, 0, "备注|a", "备注|a"},
      {31, 0, "x", "x"},
      {32, 0, "v", "v"},
      {35, 0, "{6B29FC40-CA47-1067-B31D-00DD010662DA}", "{6B29FC40-CA47-1067-B31D-00DD010662DA}"},
      {35, 0, "6B29FC40", nullptr},
      {26, 0, "x", nullptr},
      {33, 0, "x", nullptr},
  };
  for (const Case& c : cases) {
    // Each code in the list has a kind, also 26 and 33, so the optional is never empty here; with
    // those two it is the text that is refused.
    const TFieldDef field{"F", *FieldKindOfCode(c.code), c.size};
    SCOPED_TRACE(testing::Message() << "code " << int{c.code} << " text " << c.text);
    if (c.read) {
      EXPECT_EQ(TextOfValue(field.Kind, ValueFromText(field, c.text)), c.read);
    } else {
      // The error has to name the column, here [F], or nobody could tell which value of a row was
      // bad.
      EXPECT_NE(ErrorOf([&] { ValueFromText(field, c.text); }).find("[F]"), std::string::npos);
    }
    // Holds for each listed kind, even for those that reject the text of their case.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ValueFromText(field, ""))) << "empty is no value";
  }
  for (const uint8_t code : {0, 22, 38, 255}) EXPECT_FALSE(FieldKindOfCode(code)) << int{code};
}

TEST(BlockTable, ABlockGivesNamedTypedColumnsAndRows) {
  TMemDataSetEx table;
  // The second row has no NUM and the third repeats the key W1, for the checks on missing values
  // and on the first match.
  table.LoadBlock(WareBlock({{"W1", "10", "白银"}, {"W2", "", "黄金"}, {"W1", "30", "重复"}}));
  ASSERT_TRUE(table.IsOpen());
  ASSERT_EQ(table.Fields().size(), 3u);
  EXPECT_EQ(table.Fields()[0].Size, 10);
  // Column names are found in any case, whereas FindRow below compares the text exactly: w2 does
  // not find W2.
  EXPECT_EQ(table.FieldIndex("warename"), 2u);
  EXPECT_FALSE(table.FieldIndex("PRICE"));
  EXPECT_EQ(TableRows(table), (Rows{{"W1", "10", "白银"}, {"W2", "", "黄金"}, {"W1", "30", "重复"}}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(table.Value(1, 1)));
  EXPECT_EQ(table.Value(0, 1), TFieldValue(int64_t{10}));
  EXPECT_EQ(table.FindRow(0, "W1"), 0u) << "the first row of a text";
  EXPECT_EQ(table.FindRow(0, "W2"), 1u);
  EXPECT_FALSE(table.FindRow(0, "w2"));

  // Uses the same object after FindRow has already found W1 in it, so an index kept from the first
  // block would give a row that no longer exists. A block with columns but no rows still counts as
  // open.
  table.LoadBlock(DataBlock("TB", {{"ID", 2}}, {}));
  EXPECT_TRUE(table.IsOpen());
  EXPECT_EQ(table.Fields().size(), 1u);
  EXPECT_EQ(table.RowCount(), 0u);
  EXPECT_FALSE(table.FindRow(0, "W1")) << "a new block forgets the old index";
}

TEST(BlockTable, ATokenNeedsItsSeparator) {
  size_t position = 1;
  std::string_view token = "old";
  // Position 1 is the separator itself, so the token is empty and the position moves past it to 2.
  // The literal is split because the b after \x08 would otherwise be read as another hex digit.
  EXPECT_TRUE(
      TMemDataSetEx::ReadToken("a\x08"
                               "bc\x08",
                               position, token));
  EXPECT_EQ(token, "");
  EXPECT_EQ(position, 2u);
  // Starts at 2, takes two letters and their separator, and ends at 5, the length of the text.
  EXPECT_TRUE(
      TMemDataSetEx::ReadToken("a\x08"
                               "bc\x08",
                               position, token));
  EXPECT_EQ(token, "bc");
  // The d has no separator after it: the call fails and leaves both token and position as they
  // were.
  EXPECT_FALSE(
      TMemDataSetEx::ReadToken("a\x08"
                               "bc\x08"
                               "d",
                               position, token));
  EXPECT_EQ(token, "bc");
  EXPECT_EQ(position, 5u);
}

// A value without its separator, or one its column rejects, ends the block: the whole rows before it stay.
TEST(BlockTable, ADamagedRowIsLeftOut) {
  const std::string whole = WareBlock({{"W1", "1", "a"}, {"W2", "2", "b"}});
  // In turn: the last separator is missing, x is no integer, and the block claims five rows but
  // holds one.
  const std::pair<std::string, Rows> cases[] = {
      {whole.substr(0, whole.size() - 1), {{"W1", "1", "a"}}},
      {WareBlock({{"W1", "1", "a"}, {"W2", "x", "b"}}), {{"W1", "1", "a"}}},
      {WareBlock({{"W1", "1", "a"}}, 5), {{"W1", "1", "a"}}},
  };
  for (const auto& [block, rows] : cases) {
    TMemDataSetEx table;
    // The table keeps its whole rows although the load throws, so a caller that catches the error
    // can still see them.
    EXPECT_THROW(table.LoadBlock(block), Error);
    EXPECT_EQ(TableRows(table), rows);
  }
  TMemDataSetEx table;
  EXPECT_THROW(table.LoadBlock(DataBlock("T", {{"A", 0}}, {})), Error) << "no kind";
  // A and a are the same name, because columns are found in any case.
  EXPECT_THROW(table.LoadBlock(DataBlock("T", {{"A", 1}, {"a", 3}}, {})), Error) << "a name twice";
  EXPECT_FALSE(table.IsOpen());
  EXPECT_THROW(table.LoadBlock(std::string(32, 'T')), Error);
}

class DataDirectory : public testing::Test {
 protected:
  // Writes the list, then loads the folder as it stands; a test therefore writes its .Dat files
  // first.
  TDataResourceManager Load(const std::string& list) {
    dir_.Write("FileList.ini", "[FileList]\r\n" + list);
    // The callback reaches debug_ through the fixture and not through a local variable, so it
    // stays valid in the manager that is returned.
    TDataResourceManager manager([&](std::string_view text) { debug_.emplace_back(text); });
    manager.LoadFromDir(dir_.Path());
    return manager;
  }

  TempDir dir_;
  std::vector<std::string> debug_;
};

TEST_F(DataDirectory, LoadsTheListedDatFilesOnly) {
  const std::string name30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  // The empty block in the middle is passed over: the table after it is still found, under its
  // full name of 30 characters.
  dir_.Write("a.Dat", DatFile({WareBlock({{"W1", "1", "a"}}), "", DataBlock(name30, {{"X", 3}}, {{"1"}})}));
  // The blank before the name does not belong to it, and the ending .DAT is as good as .Dat.
  dir_.Write("商品.DAT", DatFile({DataBlock(" TB_other\0junk", {{"Y", 1, 5}}, {{"b"}})}));
  dir_.Write("c.txt", DatFile({DataBlock("TB_C", {{"Z", 1}}, {})}));
  dir_.Write("d.Dat", DatFile({WareBlock({{"W9", "9", "新"}})}));
  dir_.Write("sub/e.Dat", DatFile({DataBlock("TB_E", {{"Z", 1}}, {})}));
  // c.txt has the wrong ending, two entries point outside the folder itself and one file does not
  // exist; all are skipped without a message. The text after the = is no real checksum and does
  // not stop a file from loading.
  const TDataResourceManager manager = Load(
      "a.Dat=md5\r\n商品.DAT=md5\r\nc.txt=md5\r\nsub\\e.Dat=md5\r\n..\\e.Dat=md5\r\nmissing.Dat=md5\r\nd.Dat=md5\r\n");
  // Ware, the long name and TB_other; the ware block of d.Dat replaces a table and adds none.
  EXPECT_EQ(manager.Count(), 3u);
  EXPECT_FALSE(manager.FindDataSet("TB_C"));
  EXPECT_FALSE(manager.FindDataSet("TB_E"));
  ASSERT_TRUE(manager.FindDataSet(name30));
  ASSERT_TRUE(manager.FindDataSet("tb_OTHER"));
  EXPECT_EQ(TableRows(*manager.FindDataSet("tb_OTHER")), (Rows{{"b"}}));
  EXPECT_EQ(TableRows(*manager.FindDataSet("TB_JJ_WARE")), (Rows{{"W9", "9", "新"}})) << "the later block counts";
  EXPECT_TRUE(debug_.empty());
}

TEST_F(DataDirectory, ADamagedFileKeepsWhatCameBeforeAndSaysWhy) {
  const std::string first = WareBlock({{"W1", "1", "a"}, {"W2", "2", "b"}});
  const std::string second = DataBlock("TB_SECOND", {{"ID", 3}}, {{"1"}, {"2"}});
  const std::string file = DatFile({first, second});
  // Cuts the file at every length short of the whole, so each field of the format is broken at
  // each of its bytes once.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    dir_.Write("a.Dat", file.substr(0, cut));
    debug_.clear();
    const TDataResourceManager manager = Load("a.Dat=\r\n");
    SCOPED_TRACE(cut);
    // A block is a length of 4 bytes and then its content, so the first one ends at 4 +
    // first.size(). A cut there, or at 0, leaves nothing half read.
    if (cut == 0 || cut == 4 + first.size()) {
      EXPECT_TRUE(debug_.empty()) << "a file that ends between blocks is whole";
    } else {
      ASSERT_EQ(debug_.size(), 1u);
      EXPECT_TRUE(debug_[0].starts_with("从[")) << debug_[0];
      EXPECT_NE(debug_[0].find("a.Dat]文件中加载数据集失败,原因:"), std::string::npos);
    }
    // A block is read whole or not at all.
    const TMemDataSetEx* table = manager.FindDataSet("TB_JJ_WARE");
    EXPECT_EQ(table != nullptr, cut >= 4 + first.size());
    if (table) {
      EXPECT_EQ(TableRows(*table), (Rows{{"W1", "1", "a"}, {"W2", "2", "b"}}));
    }
    // The loop stops before the full size, so the second block always lacks at least its last
    // byte.
    EXPECT_FALSE(manager.FindDataSet("TB_SECOND"));
  }
}

TEST_F(DataDirectory, TablesAreFoundByNameInAnyCaseHoweverManyThereAre) {
  std::vector<std::string> blocks;
  constexpr int kTables = 5000;
  for (int i = 0; i < kTables; ++i) {
    blocks.push_back(DataBlock("Tb_" + std::to_string(i), {{"ID", 3}}, {{std::to_string(i)}}));
  }
  // A name met again in a later file replaces the table; one met for the first time joins the others.
  dir_.Write("a.Dat", DatFile(blocks));
  dir_.Write("b.Dat", DatFile({DataBlock("TB_7", {{"ID", 1, 10}}, {{"later"}}), DataBlock("TB_NEW", {{"X", 1}}, {})}));
  const TDataResourceManager manager = Load("a.Dat=\r\nb.Dat=\r\n");
  // TB_7 of the second file replaces Tb_7, and only TB_NEW adds to the count: 5001 tables.
  EXPECT_EQ(manager.Count(), kTables + 1u);
  for (const int i : {0, 7, 499, 2500, kTables - 1}) {
    const TMemDataSetEx* table = manager.FindDataSet("tB_" + std::to_string(i));
    ASSERT_TRUE(table) << i;
    EXPECT_EQ(TableRows(*table), (Rows{{i == 7 ? "later" : std::to_string(i)}}));
  }
  EXPECT_TRUE(manager.FindDataSet("tb_new"));
  // One number past the last table, and then the bare beginning that all the numbered names share:
  // neither may match.
  EXPECT_FALSE(manager.FindDataSet("TB_5000"));
  EXPECT_FALSE(manager.FindDataSet("TB_"));
}

TEST_F(DataDirectory, FilesLoadedApartAndMergedInTheListsOrderGiveTheSameTables) {
  const std::string first = DatFile({WareBlock({{"W1", "1", "a"}}), DataBlock("TB_ONLY_FIRST", {{"A", 1}}, {{"x"}})});
  const std::string second = DatFile({WareBlock({{"W2", "2", "b"}}), DataBlock("TB_ONLY_SECOND", {{"B", 1}}, {})});
  TDataResourceManager merged;
  TDataResourceManager later;
  merged.LoadBytes(first, "first.Dat");
  later.LoadBytes(second, "second.Dat");
  // The tables merged in win over those of the same name, just as a later file in the list does.
  // So managers filled apart have to be merged in the order of the list.
  merged.Merge(std::move(later));
  // Merge empties the manager it takes from.
  EXPECT_EQ(later.Count(), 0u);
  dir_.Write("first.Dat", first);
  dir_.Write("second.Dat", second);
  const TDataResourceManager whole = Load("first.Dat=\r\nsecond.Dat=\r\n");
  ASSERT_EQ(merged.Count(), whole.Count());
  for (const char* name : {"tb_jj_ware", "TB_ONLY_FIRST", "TB_ONLY_SECOND"}) {
    ASSERT_TRUE(merged.FindDataSet(name)) << name;
    EXPECT_EQ(TableRows(*merged.FindDataSet(name)), TableRows(*whole.FindDataSet(name))) << name;
  }
  EXPECT_EQ(TableRows(*merged.FindDataSet("TB_JJ_WARE")), (Rows{{"W2", "2", "b"}}));
}

TEST_F(DataDirectory, AListBeyondItsBoundsIsRefusedWholeInWords) {
  dir_.Write("a.Dat", DatFile({WareBlock({{"W1", "1", "a"}})}));
  std::string list;
  // Starts at 1, which leaves room for a.Dat as the last entry within the bound. The .txt entries
  // load nothing but still count.
  for (size_t i = 1; i < kFileListMaxEntries; ++i) list += "f" + std::to_string(i) + ".txt=md5\r\n";
  EXPECT_TRUE(Load(list + "a.Dat=md5\r\n").FindDataSet("TB_JJ_WARE")) << "as many entries as the bound";
  EXPECT_EQ(ReadFileList(dir_.Path() / "FileList.ini").size(), kFileListMaxEntries);
  EXPECT_TRUE(debug_.empty());

  struct Case {
    std::string what;
    std::string list;
  };
  // The second list has one real entry, but its comment line alone is longer than the bound on
  // bytes.
  for (const Case& refused : {Case{"one entry more", list + "a.Dat=md5\r\nb.Dat=md5\r\n"},
                              Case{"more bytes", "; " + std::string(kFileListMaxBytes, 'x') + "\r\na.Dat=md5\r\n"}}) {
    SCOPED_TRACE(refused.what);
    debug_.clear();
    // a.Dat lies within the bound in the first list, yet it is not loaded either: no part of a
    // list that is too long is used.
    EXPECT_EQ(Load(refused.list).Count(), 0u);
    ASSERT_EQ(debug_.size(), 1u);
    EXPECT_TRUE(debug_[0].starts_with("文件列表有")) << debug_[0];
    EXPECT_NE(debug_[0].find("超过上限"), std::string::npos) << debug_[0];
    EXPECT_THROW(ReadFileList(dir_.Path() / "FileList.ini"), Error);
  }
  // A missing list is an empty one and no error, unlike a list that is too long.
  EXPECT_TRUE(ReadFileList(dir_.Path() / "missing.ini").empty());
}

TEST_F(DataDirectory, AFileBeyondItsBoundLoadsNothingAndSaysWhy) {
  const std::string ware = DatFile({WareBlock({{"W1", "1", "a"}})});
  // The sizes add up to one byte over the bound: the ware part, 4 bytes of length, and the bound
  // less both plus 1.
  dir_.Write("big.Dat", ware + DatFile({std::string(kDataFileMaxBytes - ware.size() - 4 + 1, '\0')}));
  dir_.Write("small.Dat", DatFile({DataBlock("TB_SMALL", {{"A", 1}}, {})}));
  const TDataResourceManager manager = Load("big.Dat=\r\nsmall.Dat=\r\n");
  // The ware block at the front is whole, but a file that is too large gives none of its blocks.
  // The next file in the list still loads.
  EXPECT_FALSE(manager.FindDataSet("TB_JJ_WARE"));
  EXPECT_TRUE(manager.FindDataSet("TB_SMALL"));
  ASSERT_EQ(debug_.size(), 1u);
  EXPECT_NE(debug_[0].find("big.Dat]文件中加载数据集失败,原因:文件有16777217字节,超过上限16777216字节"),
            std::string::npos)
      << debug_[0];
}

TEST_F(DataDirectory, LengthsAndCountsAreNeverTakenOnTrust) {
  const std::string good = WareBlock({{"W1", "1", "a"}});
  // A length of 4294967295 bytes with only a small block behind it.
  const std::string huge_length = "\xFF\xFF\xFF\xFF" + good;
  std::string many_fields = DataBlock("TB_MANY", {{"A", 3}}, {{"1"}}, 65535);
  many_fields[32] = '\xFF';
  for (const std::string& damage : {huge_length, DatFile({many_fields}), DatFile({WareBlock({{"W2", "2"}}, 65535)})}) {
    dir_.Write("a.Dat", DatFile({good}) + damage);
    // Starts again for each kind of damage, or a large allocation of one would be blamed on the
    // next.
    largest = 0;
    watching = true;
    const TDataResourceManager manager = Load("a.Dat=\r\n");
    watching = false;
    EXPECT_LE(largest, 65536u) << "no more than the reader's own buffer";
    // The good block before the damage stays, and the damage gives exactly one message.
    ASSERT_TRUE(manager.FindDataSet("TB_JJ_WARE"));
    EXPECT_EQ(debug_.size(), 1u);
    debug_.clear();
  }
}

TEST_F(DataDirectory, TablesAndValuesPastTheirBoundsEndTheFileAsADamageDoes) {
  // As many tables as the bound, then one more; a block of a table met before is no new one.
  std::vector<std::string> blocks;
  // The tables T0 and up fill the bound exactly. The second T0 is then still taken, since it
  // replaces one, and TX is the first that is refused.
  for (size_t i = 0; i < kMaxDataTables; ++i) blocks.push_back(DataBlock("T" + std::to_string(i), {{"A", 1}}, {}));
  blocks.push_back(DataBlock("T0", {{"A", 1}}, {{"again"}}));
  blocks.push_back(DataBlock("TX", {{"A", 1}}, {}));
  dir_.Write("a.Dat", DatFile(blocks));
  TDataResourceManager manager = Load("a.Dat=\r\n");
  EXPECT_EQ(manager.Count(), kMaxDataTables);
  EXPECT_EQ(TableRows(*manager.FindDataSet("T0")), (Rows{{"again"}}));
  ASSERT_EQ(debug_.size(), 1u);
  EXPECT_TRUE(debug_[0].ends_with("原因:数据表超过" + std::to_string(kMaxDataTables) + "个")) << debug_[0];

  // Values: a table of exactly the bound, then one more value in another; a block that replaces the big table
  // gives its values back.
  debug_.clear();
  const std::vector<TestField> columns(40, TestField{"C", 1});
  std::vector<TestField> named = columns;
  // Numbers the columns C0 to C39, because a block with the same name twice is refused.
  for (size_t i = 0; i < named.size(); ++i) named[i].Name += std::to_string(i);
  // With a bound of 2000000 values and 40 columns this makes 50000 rows. All cells are empty, and
  // they count as values all the same.
  const std::vector<std::vector<std::string>> rows(kMaxDataValues / named.size(), std::vector<std::string>(40));
  dir_.Write("a.Dat", DatFile({DataBlock("BIG", named, rows), DataBlock("ONE", {{"A", 1}}, {{"1"}})}));
  // The order matters: the small BIG has to come first, because only replacing the full table
  // makes room for ONE.
  dir_.Write("b.Dat", DatFile({DataBlock("BIG", {{"A", 1}}, {{"small"}}), DataBlock("ONE", {{"A", 1}}, {{"1"}})}));
  manager = Load("a.Dat=\r\nb.Dat=\r\n");
  // The big table was taken, the one value after it refused; then the big table replaced took room for it.
  ASSERT_EQ(debug_.size(), 1u);
  EXPECT_NE(debug_[0].find("a.Dat]文件中加载数据集失败,原因:数据表的值超过2000000个"), std::string::npos) << debug_[0];
  EXPECT_EQ(TableRows(*manager.FindDataSet("BIG")), (Rows{{"small"}}));
  EXPECT_EQ(TableRows(*manager.FindDataSet("ONE")), (Rows{{"1"}}));
}

}  // namespace
}  // namespace quorvel
