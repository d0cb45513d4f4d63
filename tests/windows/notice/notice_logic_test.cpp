#include "windows/notice/notice_logic.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const IniFile kTexts = IniFile::FromBytes(
    "[Title]\r\nK1=保证金提示\r\n=无名标题\r\n[TEXT]\r\nK1=<B>请</B>追加\r\n =无名正文\r\n[RES]\r\nK1=k1.bmp\r\n"
    "=none.bmp\r\n");

TEST(NoticeText, ReadsTheKeyedTextsTheLinkPrefixOrTheTextItself) {
  struct Case {
    std::string text;
    std::optional<std::string> title;
    std::string shown;
    std::string picture;
    bool link;
  };
  const Case cases[] = {
      {"#MsgK1", "保证金提示", "<B>请</B>追加", "k1.bmp", false},
      {"#mSg  K1 ", "保证金提示", "<B>请</B>追加", "k1.bmp", false},
      // A key that the file lacks keeps the current title and shows nothing.
      {"#MsgK9", "当前", "", "", false},
      // Blanks only: the entries of the empty key.
      {"#Msg   ", "无名标题", "无名正文", "none.bmp", false},
      {"#MORE 详细内容 ", std::nullopt, "详细内容", "", true},
      {"#more<BR>x", std::nullopt, "<BR>x", "", true},
      // The prefix alone is a text.
      {"#Msg", std::nullopt, "#Msg", "", false},
      {"#MORE", std::nullopt, "#MORE", "", false},
      {"普通消息", std::nullopt, "普通消息", "", false},
  };
  for (const Case& c : cases) {
    const TNoticeContent content = ReadNoticeText(c.text, kTexts, "当前");
    EXPECT_EQ(content.Title, c.title) << c.text;
    EXPECT_EQ(content.Text, c.shown) << c.text;
    EXPECT_EQ(content.Picture, c.picture) << c.text;
    EXPECT_EQ(content.MoreLink, c.link) << c.text;
  }
}

TEST(NoticeText, WithoutTheFileTheTitleStaysAndTheTextIsEmpty) {
  const TNoticeContent content = ReadNoticeText("#MsgK1", IniFile::FromBytes(""), "系统提示");
  EXPECT_EQ(content.Title, "系统提示");
  EXPECT_EQ(content.Text, "");
  EXPECT_EQ(content.Picture, "");
}

TEST(NoticePlacement, StacksFromTheCornerAHeightApartAndOnlyInsideTheWorkArea) {
  struct Case {
    TRect work_area;
    int max_count;
    std::vector<int> tops;
  };
  const Case cases[] = {
      {{0, 0, 1024, 738}, 100, {539, 340, 141}},
      {{0, 0, 1280, 1024}, 100, {825, 626, 427, 228, 29}},
      {{0, 0, 1280, 1024}, 2, {825, 626}},
      {{0, 0, 1280, 1024}, 0, {}},
      // A task bar at the top or on the left moves the work area's origin: the edges still hold.
      {{0, 30, 1024, 768}, 100, {569, 370, 171}},
      {{60, 0, 1024, 768}, 100, {569, 370, 171}},
      // Room for exactly two.
      {{0, 2, 800, 400}, 100, {201, 2}},
      // Too small for one: its top and right edges, where the close picture is, stay inside.
      {{0, 20, 300, 180}, 100, {20}},
  };
  for (const Case& c : cases) {
    const std::vector<TRect> places = NoticeLayout(c.work_area, 331, 199, c.max_count);
    ASSERT_EQ(places.size(), c.tops.size()) << c.work_area.Bottom;
    for (size_t k = 0; k < places.size(); ++k) {
      EXPECT_EQ(places[k], (TRect{c.work_area.Right - 331, c.tops[k], c.work_area.Right, c.tops[k] + 199}))
          << c.work_area.Bottom << " " << k;
    }
  }
}

TEST(NoticeText, NoControlCharacterIsDrawnAndTheTextIsCutAtAWholeCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb\rc\nd", "a<BR>b<BR>c<BR>d"},
      {"甲\t乙", "甲 乙"},
      {"删\x7F除\x01\x1F\x1B", "删除"},
      // A trail byte that looks like a letter or "|" stays with its character.
      {"誠\t億|", "誠 億|"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(NoticeMarkup(text), shown) << text;
  EXPECT_EQ(NoticeLine("标题\r\n第二行\t完"), "标题 第二行 完");

  // A text past the bound is cut, and never inside a character.
  const std::string long_text = "a" + std::string(kMaxNoticeText, '\0');
  std::string chinese = "a";
  while (chinese.size() < kMaxNoticeText + 10) chinese += "中";
  const std::string cut = NoticeMarkup(chinese);
  EXPECT_EQ(cut.size(), kMaxNoticeText - 1);
  EXPECT_EQ(cut.substr(cut.size() - 2), "中");
  EXPECT_EQ(NoticeMarkup(long_text), "a");
}

}  // namespace
}  // namespace quorvel
