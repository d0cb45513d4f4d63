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

TEST(NoticePlacement, RestsOnTheWorkAreasRightAndBottomEdgesAndStacks) {
  struct Case {
    TRect work_area;
    int open;
    TRect expected;
  };
  const Case cases[] = {
      {{0, 0, 1024, 738}, 0, {693, 539, 1024, 738}},
      {{0, 0, 1024, 738}, 1, {693, 340, 1024, 539}},
      {{0, 0, 1024, 738}, 3, {693, 539 - 3 * 199, 1024, 738 - 3 * 199}},
      // From the fourth open one on, 30 pixels each.
      {{0, 0, 1024, 738}, 4, {693, 539 - 120, 1024, 738 - 120}},
      {{0, 0, 1024, 738}, 5, {693, 539 - 150, 1024, 738 - 150}},
      // A task bar at the top or on the left moves the work area's origin: the edges still hold.
      {{0, 30, 1024, 768}, 0, {693, 569, 1024, 768}},
      {{60, 0, 1024, 768}, 0, {693, 569, 1024, 768}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoticeBounds(c.work_area, 331, 199, c.open), c.expected) << c.open << " " << c.work_area.Top;
  }
  EXPECT_EQ(NoticeStackRaise(0, 199), 0);
  EXPECT_EQ(NoticeStackRaise(-1, 199), 0);
}

TEST(NoticePlacement, TheLayoutHoldsOnlyPlacesInsideTheWorkAreaAndAtLeastOne) {
  const auto inside = [](const TRect& place, const TRect& work) {
    return place.Left >= work.Left && place.Top >= work.Top && place.Right <= work.Right && place.Bottom <= work.Bottom;
  };
  struct Case {
    TRect work_area;
    int max_count;
    size_t places;
  };
  const Case cases[] = {
      // Four a height apart, then 30 pixels each until the top: 4 + (1024 - 199 - 120) / 30 + 1.
      {{0, 0, 1280, 1024}, 100, 28},
      {{0, 0, 1280, 1024}, 32, 28},
      {{0, 0, 1280, 1024}, 10, 10},
      // The fourth (three heights up) would stick out at the top: it is left out, the 30-pixel steps are not.
      {{0, 0, 1024, 768}, 100, 18},
      {{0, 40, 1920, 1080}, 100, 4 + (1080 - 40 - 199 - 120) / 30 + 1},
      // Room for the corner only; then for two a height apart and three of the 30-pixel steps.
      {{0, 0, 800, 300}, 100, 1},
      {{0, 0, 800, 400}, 100, 5},
  };
  for (const Case& c : cases) {
    const std::vector<TRect> places = NoticeLayout(c.work_area, 331, 199, c.max_count);
    EXPECT_EQ(places.size(), c.places) << c.work_area.Bottom;
    for (size_t k = 0; k < places.size(); ++k) {
      EXPECT_TRUE(inside(places[k], c.work_area)) << c.work_area.Bottom << " " << k;
      EXPECT_EQ(places[k].Right, c.work_area.Right);
      EXPECT_EQ(places[k].Bottom - places[k].Top, 199);
    }
    // The first ones are where the stacking puts them.
    EXPECT_EQ(places[0], NoticeBounds(c.work_area, 331, 199, 0));
  }
  const std::vector<TRect> screen = NoticeLayout({0, 0, 1280, 1024}, 331, 199, 100);
  for (int open = 0; open < 4; ++open) EXPECT_EQ(screen[open], NoticeBounds({0, 0, 1280, 1024}, 331, 199, open));
  EXPECT_EQ(screen[4].Top, 1024 - 199 - 120);
  EXPECT_EQ(screen.back().Top, 1024 - 199 - 30 * 27);

  // Too small a work area for one: one place, its top and right edges (the close picture) inside it.
  const std::vector<TRect> tiny = NoticeLayout({0, 20, 300, 180}, 331, 199, 100);
  ASSERT_EQ(tiny.size(), 1u);
  EXPECT_EQ(tiny[0], (TRect{300 - 331, 20, 300, 20 + 199}));
  EXPECT_TRUE(NoticeLayout({0, 0, 1280, 1024}, 331, 199, 0).empty());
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
