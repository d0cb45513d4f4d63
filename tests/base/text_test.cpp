/*
 * Pins down the text helpers: GBK strings and their conversion, filling of patterns and fixed
 * fields, and the reading of numbers, dates and delimited lists. The tests share no state; most
 * feed a helper edge cases and compare whole results. Bad input is expected to give an empty
 * optional, a fallback text or the input unchanged, not an exception.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include "base/date_time.h"
#include "base/delimited_text.h"
#include "base/encoding.h"
#include "base/numbers.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

TEST(Text, LiteralsAreGbkAndConvertBothWays) {
  EXPECT_STREQ("系统", "\xCF\xB5\xCD\xB3");
  EXPECT_EQ(ToWide("a系统"), L"a\u7CFB\u7EDF");
  EXPECT_EQ(ToUtf8("系"), "\xE7\xB3\xBB");
  EXPECT_EQ(FromUtf8("\xE7\xB3\xBB"), "系");
  // U+0E01 has no GBK code and becomes a question mark.
  EXPECT_EQ(FromWide(L"a\u0E01z"), "a?z");
  EXPECT_TRUE(IsValidUtf8("\xE7\xB3\xBB"));
  EXPECT_FALSE(IsValidUtf8("登录"));
}

// 誠 is D5 5C, 億 is 83 7C, 丄 is 81 41 and 乤 is 81 61.
TEST(Text, ATrailByteIsNeverTakenForAscii) {
  EXPECT_EQ(UpperCase("a乤z"), "A乤Z");
  EXPECT_EQ(LowerCase("A丄Z"), "a丄z");
  EXPECT_FALSE(SameText("丄", "乤"));
  EXPECT_TRUE(SameText("x丄y", "X丄Y"));
  EXPECT_EQ(ReplaceAll("誠\\誠", "\\", "/"), "誠/誠");
  EXPECT_EQ(ReplaceAll("乤aA", "a", "-", Case::kIgnore), "乤--");
  EXPECT_EQ(Split("億|b", '|'), (std::vector<std::string_view>{"億", "b"}));
  // 01 cannot be a trail byte, so the lead byte before it stands alone and the separator still
  // splits.
  EXPECT_EQ(Split("\x83\x01z", '\x01').size(), 2u) << "a cut-off character must not swallow a separator";
  // Four bytes would end inside the second two-byte character, so only three are kept.
  EXPECT_EQ(CutToBytes("a誠誠", 4), "a誠");
  // A lead byte whose trail was cut off goes; a whole character ending in a lead-looking trail byte stays.
  EXPECT_EQ(WithoutCutCharacter("a\xD5"), "a");
  // Pairs are counted from the start: two D5 bytes are one whole character, and a third is a lead
  // without its trail. Looking at the last byte alone could not tell these apart.
  EXPECT_EQ(WithoutCutCharacter("\xD5\xD5"), "\xD5\xD5");
  EXPECT_EQ(WithoutCutCharacter("\xD5\xD5\xD5"), "\xD5\xD5");
  EXPECT_EQ(WithoutCutCharacter("a\x81 "), "a\x81 ");
  EXPECT_EQ(WithoutCutCharacter("ab\xFF"), "ab\xFF");
  EXPECT_EQ(WithoutCutCharacter(""), "");
}

// Filled-in values are not scanned again, so the "%s" given as second value comes out as it is.
// Placeholders beyond the values vanish, "%%" becomes one percent sign, and other percent
// sequences stay.
TEST(Text, AnyPatternIsSafeToFill) {
  const std::pair<const char*, const char*> cases[] = {
      {"[%s]%s!", "[a]%s!"}, {"%s%s%s%s", "a%s"}, {"none", "none"}, {"%n%x%999d", "%n%x%999d"},
      {"%s 100%", "a 100%"}, {"%%s", "%s"},       {"", ""},
  };
  for (const auto& [pattern, expected] : cases) EXPECT_EQ(FormatText(pattern, {"a", "%s"}), expected) << pattern;
  EXPECT_EQ(CountPlaceholders("%s/%%s/%s%"), 2u);
}

TEST(Text, FieldsAreCutOrPadded) {
  std::string field = "........";
  CopyToField("abc", field);
  // Only the bytes of the text are written: no terminator, no padding.
  EXPECT_EQ(field, "abc.....");
  CopyToField("0123456789", std::span(field).first(7));
  EXPECT_EQ(field, "0123456.");
  // The source lies inside the field being written, so the copy has to cope with the overlap
  // before the rest is filled with spaces.
  CopyToFieldPadded(std::string_view(field).substr(2, 3), field);
  EXPECT_EQ(field, "234     ");
}

// Hexadecimal input may use all 32 bits and is read as two's complement: $FF00000F is 4278190095,
// less 4294967296 gives -16777201. Decimal input has to fit the signed range.
TEST(Numbers, OnlyWholeNumbersInRangeAreRead) {
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {" 42 ", 42},
      {"+7", 7},
      {"-2147483648", INT32_MIN},
      {"$FF00000F", -16777201},
      {"0x10", 16},
      {"", {}},
      {"2147483648", {}},
      {"4x", {}},
      {"--1", {}},
      {"$100000000", {}},
      {"1.0", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseInt(text), expected) << text;
  EXPECT_EQ(ParseInt64("9999999999"), 9999999999);
  EXPECT_EQ(ParseDecimal("-1.5e2"), -150.0);
  for (const char* text : {"nan", "inf", "1,5", "+-1", "1e999"}) EXPECT_FALSE(ParseDecimal(text)) << text;
  EXPECT_EQ(ParseBoolText("tRUE"), true);
  EXPECT_EQ(ParseBoolText("-1"), true);
  EXPECT_EQ(ParseBoolText("0"), false);
  EXPECT_EQ(ParseBoolText("yes"), std::nullopt);
  EXPECT_EQ(FromHex(ToHex("\0\xFF"s)), "\0\xFF"s);
  EXPECT_FALSE(FromHex("0G"));
}

// Units that are zero are left out, and hours, minutes and seconds have two digits once a larger
// unit could stand before them: 90061 is 86400 + 3600 + 60 + 1.
TEST(DateTime, TextsForTheTrader) {
  const std::pair<int, const char*> durations[] = {
      {-5, "0"}, {0, "0"}, {59, "59秒"}, {60, "01分"}, {86400, "1天"}, {90061, "1天01小时01分01秒"},
  };
  for (const auto& [seconds, expected] : durations) EXPECT_EQ(FormatDurationText(seconds), expected);
  EXPECT_EQ(FormatDurationText("soon"), "0");
  EXPECT_EQ(FormatTimeText("93000"), "09:30:00");
  EXPECT_EQ(FormatTimeText(""), "00:00:00");
  // Times are filled with zeros on the left and cut to their last six digits, here 234567. The
  // parts are not checked for range, hence 67 seconds.
  EXPECT_EQ(FormatTimeText("1234567"), "23:45:67");
  EXPECT_EQ(FormatDateText("20240131"), "2024-01-31");
  EXPECT_EQ(FormatDateText("2024013"), "2024013");
}

// Refused in turn: 29 February outside a leap year, hour 24, thirteen digits, a space among the
// digits, and year 0.
TEST(DateTime, DigitsMustNameARealMoment) {
  EXPECT_EQ(ParseDateTimeDigits("20240229235958"), (TDateTime{2024, 2, 29, 23, 59, 58}));
  for (const char* digits : {"20230229000000", "20240101240000", "2024010100000", "2024 101000000", "00000101000000"}) {
    EXPECT_FALSE(ParseDateTimeDigits(digits)) << digits;
  }
}

TEST(DelimitedText, PiecesItemsAndValues) {
  // Each piece gets a line end, empty ones included, but a final separator opens no further piece.
  // A zero byte ends the text.
  EXPECT_EQ(SplitToLines("a;;b;", ';', "/"), "a//b/");
  EXPECT_EQ(SplitToLines("a;b\0;c"s, ';', "/"), "a/b/");
  EXPECT_EQ(SplitToLines(" \x01 ", '\x01', "/"), "");
  EXPECT_EQ(SplitLines("a\r\nb\rc\n\nd"), (TStringList{"a", "b", "c", "", "d"}));
  // Spaces separate as well and empty items are dropped. Quotes protect both separators, a doubled
  // quote stands for one, and an unclosed quote runs to the end.
  EXPECT_EQ(SplitDelimited("a b;;\"c; \"\"d\";\"open", ';'), (TStringList{"a", "b", "c; \"d", "open"}));
  // The first match wins, whatever its case; the value starts after the first "=" and is trimmed.
  EXPECT_EQ(GetDelimitedValue(" mid ", "X=1;MID= a=b ;mid=2", ';'), "a=b");
  EXPECT_EQ(GetDelimitedValue("", "=1", ';'), "");
}

TEST(DelimitedText, ATableNamesItsValues) {
  TAnalyzeFormatString table(',', ';');
  // The unnamed column is dropped before values are matched by place, so "x" goes to DT and
  // "extra" has no name left. The empty record still counts.
  ASSERT_TRUE(table.Parse("NO,,DT;1, x ,extra;;2;"));
  ASSERT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.GetRecord(0), "NO=1,DT=x,");
  EXPECT_EQ(table.GetRecord(1), "NO=,DT=,");
  EXPECT_EQ(table.GetRecord(2), "NO=2,DT=,");
  EXPECT_EQ(table.GetRecord(3), "");

  // A blank text leaves the old table in place, while a header without records clears it.
  EXPECT_FALSE(table.Parse("  "));
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_FALSE(table.Parse("NO,DT;"));
  EXPECT_EQ(table.RecordCount(), 0);
}

}  // namespace
}  // namespace quorvel
