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

}  // namespace
}  // namespace quorvel
