#include "windows/notice/popup_notices.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "controls/markup.h"
#include "controls/markup_label.h"
#include "platform/this_module.h"
#include "support/desktop.h"
#include "support/fake_host.h"
#include "toolkit/bitmap.h"
#include "windows/notice/notice_logic.h"

namespace quorvel {
namespace {

// Closes the window that is active when the timer fires: a modal window of the code under test.
void CALLBACK CloseActiveWindow(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0);
}

TRect WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return TRect::From(work);
}

TRect Bounds(const TfrmMessage& notice) {
  return {notice.Left(), notice.Top(), notice.Left() + notice.Width(), notice.Top() + notice.Height()};
}

// Whether a pixel of the control's area, scanned row by row from the top, has the colour.
bool ShowsColour(const TControl& control, TColor colour, int rows) {
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < control.Width(); ++x) {
      if (ScreenPixel(control, x, y) == colour) return true;
    }
  }
  return false;
}

struct Notices : testing::Test {
  FakeHost host;
  std::unique_ptr<TPopupNotices> popups;
  void SetUp() override {
    OpenPopupCount() = 0;
    host.Strings["Trade.TraderID"] = "8888000001";
    popups = std::make_unique<TPopupNotices>(host);
  }
  TfrmMessage& Open(const std::string& text, bool keep_open = true, std::function<void()> on_link = nullptr) {
    popups->ShowPopupMessageEx(text, "", keep_open, std::move(on_link));
    TfrmMessage* notice = popups->LastNotice();
    EXPECT_NE(notice, nullptr);
    return *notice;
  }
  // Closes it and waits until it is gone.
  void CloseAndWait(TfrmMessage& notice) {
    const TAliveGuard alive(notice);
    notice.Close();
    EXPECT_TRUE(WaitFor([&] { return !alive; }));
  }
};

TEST_F(Notices, StackFromTheCornerByTheNumberOpenAndCountEachCloseOnce) {
  const TRect work = WorkArea();
  TfrmMessage& first = Open("第一条");
  EXPECT_EQ(Bounds(first), NoticeBounds(work, 331, 199, 0));
  EXPECT_EQ(first.Left() + first.Width(), work.Right);
  EXPECT_EQ(first.Top() + first.Height(), work.Bottom);
  TfrmMessage& second = Open("第二条");
  EXPECT_EQ(second.Top(), first.Top() - 199);
  EXPECT_EQ(OpenPopupCount(), 2);

  // Closed twice: counted once.
  const TAliveGuard first_alive(first);
  first.Close();
  first.Close();
  EXPECT_EQ(OpenPopupCount(), 1);
  EXPECT_TRUE(WaitFor([&] { return !first_alive; }));
  EXPECT_EQ(OpenPopupCount(), 1);

  // One is open: the third goes one height up, over the second.
  TfrmMessage& third = Open("第三条");
  EXPECT_EQ(third.Top(), work.Bottom - 2 * 199);
  EXPECT_EQ(OpenPopupCount(), 2);
  TfrmMessage& fourth = Open("第四条");
  TfrmMessage& fifth = Open("第五条");
  EXPECT_EQ(fourth.Top(), work.Bottom - 199 - 2 * 199);
  EXPECT_EQ(fifth.Top(), work.Bottom - 199 - 3 * 199);
  TfrmMessage& sixth = Open("第六条");
  EXPECT_EQ(sixth.Top(), work.Bottom - 199 - 30 * 4);
  for (TfrmMessage* notice : {&second, &third, &fourth, &fifth, &sixth}) CloseAndWait(*notice);
  EXPECT_EQ(OpenPopupCount(), 0);
}

TEST_F(Notices, LeaveTheKeyboardWithTheWindowTheTraderWorksIn) {
  TForm work(nullptr);
  work.SetVisible(true);
  ASSERT_EQ(GetActiveWindow(), work.Handle());
  TfrmMessage& notice = Open("第一条");
  EXPECT_TRUE(IsWindowVisible(notice.Handle()));
  EXPECT_EQ(GetActiveWindow(), work.Handle());
  CloseAndWait(notice);
  EXPECT_EQ(GetActiveWindow(), work.Handle());
}

TEST_F(Notices, ANoticeClosedWhileItSlidesInIsNeverCounted) {
  // The close arrives among the messages that the notice runs after its slide.
  popups->ShowPopupMessage("先到的");
  TfrmMessage& open = *popups->LastNotice();
  EXPECT_EQ(OpenPopupCount(), 1);
  // A notice frees itself when it closes.
  auto* notice = new TfrmMessage(nullptr, host, "", nullptr);
  const TAliveGuard alive(*notice);
  PostMessageW(notice->Handle(), WM_CLOSE, 0, 0);
  notice->Popup();
  EXPECT_TRUE(WaitFor([&] { return !alive; }));
  EXPECT_EQ(OpenPopupCount(), 1);
  CloseAndWait(open);
  EXPECT_EQ(OpenPopupCount(), 0);
}

TEST_F(Notices, CloseByTheirTimerUnlessAskedToStay) {
  TfrmMessage& staying = Open("不关闭", true);
  EXPECT_FALSE(staying.TimerShow().Enabled());
  TfrmMessage& timed = Open("会关闭", false);
  EXPECT_TRUE(timed.TimerShow().Enabled());
  EXPECT_EQ(timed.TimerShow().Interval(), 8000u);
  // A shorter count, so that the test need not wait eight seconds.
  timed.TimerShow().SetInterval(50);
  const TAliveGuard timed_alive(timed);
  EXPECT_TRUE(WaitFor([&] { return !timed_alive; }));
  EXPECT_EQ(OpenPopupCount(), 1);
  // The close picture closes the one that stays.
  const TAliveGuard staying_alive(staying);
  ClickAt(ScreenPoint(staying.ImgClose(), 7, 7));
  EXPECT_TRUE(WaitFor([&] { return !staying_alive; }));
  EXPECT_EQ(OpenPopupCount(), 0);
}

TEST_F(Notices, TheLinkClosesTheNoticeThenRunsTheCallbackWhichMayRunAModalWindow) {
  int runs = 0;
  bool alive_in_callback = false;
  TfrmMessage* shown = nullptr;
  TfrmMessage& notice = Open("有链接", true, [&] {
    ++runs;
    alive_in_callback = popups->LastNotice() == shown && shown->Closed();
    // A modal window of the callback runs the messages, the notice's own release among them.
    TForm modal(nullptr);
    modal.SetBounds(100, 100, 200, 100);
    SetTimer(nullptr, 0, 200, CloseActiveWindow);
    modal.ShowModal();
    alive_in_callback = alive_in_callback && popups->LastNotice() == shown;
  });
  shown = &notice;
  ASSERT_TRUE(notice.MoreLink().Visible());
  EXPECT_EQ(notice.TraderId(), "8888000001");
  const TAliveGuard alive(notice);
  ClickAt(ScreenPoint(notice.MoreLink(), 70, 9));
  EXPECT_TRUE(WaitFor([&] { return !alive; }));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(alive_in_callback);
  EXPECT_EQ(OpenPopupCount(), 0);
}

TEST_F(Notices, TitlesTranslateStayWhenBlankAndVanishInPlainMode) {
  host.SystemParams.Dictionary.Words = {"交易公告=市场公告"};
  TfrmMessage& notice = Open("正文");
  EXPECT_EQ(notice.TitleText(), "系统提示");
  EXPECT_FALSE(notice.MoreLink().Visible());
  notice.SetTitle("  交易公告 ");
  EXPECT_EQ(notice.TitleText(), "市场公告");
  notice.SetTitle("   ");
  EXPECT_EQ(notice.TitleText(), "市场公告");
  host.PlainMode = true;
  notice.SetTitle("交易公告");
  EXPECT_EQ(notice.TitleText(), "");
  // Opened without a title, as every fill notice is: the title that a blank one keeps is not shown either.
  TfrmMessage& untitled = Open("成交回报");
  EXPECT_EQ(untitled.TitleText(), "");
  for (TfrmMessage* shown : {&notice, &untitled}) CloseAndWait(*shown);
}

TEST_F(Notices, TakeKeyedTextsAndPicturesFromTheFileBesideTheModule) {
  const auto file = GetModuleFilePath().parent_path() / "Message.ini";
  WriteFileAtomically(file,
                      "[Title]\r\nMARGIN=保证金\r\n=空键\r\n[TEXT]\r\nMARGIN=请追加保证金\r\n=无名\r\n[RES]\r\n"
                      "MARGIN=margin.bmp\r\nGONE=none.bmp\r\n=margin.bmp\r\n");
  const auto images = std::filesystem::temp_directory_path() / "notice_images";
  std::filesystem::create_directories(images);
  host.ImagePath = images.native() + L"\\";
  TBitmap picture(20, 10);
  picture.SaveToFile(images / "margin.bmp");

  TfrmMessage& keyed = Open("#Msg MARGIN");
  EXPECT_EQ(keyed.TitleText(), "保证金");
  EXPECT_EQ(keyed.HintText(), "请追加保证金");
  EXPECT_EQ(keyed.ImgInfo().Picture().Width(), 20);
  TfrmMessage& missing = Open("#MsgGONE");
  EXPECT_EQ(missing.TitleText(), "系统提示");
  EXPECT_EQ(missing.ImgInfo().Picture().Width(), 108);
  // Blanks only: the entries of the empty key.
  TfrmMessage& unnamed = Open("#Msg  ");
  EXPECT_EQ(unnamed.TitleText(), "空键");
  EXPECT_EQ(unnamed.HintText(), "无名");
  EXPECT_EQ(unnamed.ImgInfo().Picture().Width(), 20);
  // Plain mode empties also a title of the file.
  host.PlainMode = true;
  TfrmMessage& plain = Open("#Msg MARGIN");
  EXPECT_EQ(plain.TitleText(), "");
  EXPECT_EQ(plain.HintText(), "请追加保证金");
  host.PlainMode = false;
  // "#MORE" puts the host's message form behind the link, over a callback that the caller gave.
  bool callers = false;
  TfrmMessage& more = Open("#MORE 查看详情", true, [&] { callers = true; });
  EXPECT_EQ(more.HintText(), "查看详情");
  EXPECT_TRUE(more.MoreLink().Visible());
  // The link opens the host's message form framed; the frame is closed as soon as it is up.
  int made = 0;
  host.FormClasses["Kestrom.Message"] = [&] {
    ++made;
    SetTimer(nullptr, 0, 100, CloseActiveWindow);
    return std::make_unique<TForm>(nullptr);
  };
  const TAliveGuard more_alive(more);
  ClickAt(ScreenPoint(more.MoreLink(), 70, 9));
  EXPECT_TRUE(WaitFor([&] { return !more_alive; }));
  EXPECT_EQ(made, 1);
  for (TfrmMessage* notice : {&keyed, &missing, &unnamed, &plain}) CloseAndWait(*notice);
  EXPECT_FALSE(callers);
  std::filesystem::remove(file);
  std::filesystem::remove_all(images);
}

TEST_F(Notices, TheTextIsDrawnInItsMarkupWithItsLinesAndTheTitleTurnsBlueUnderTheMouse) {
  TfrmMessage& notice = Open("<RED>追加保证金</C>\r\n<B>请于今日<BLUE>15:00</C>前办理");
  const TW7HTMLLabel& hint = notice.HintLabel();
  EXPECT_TRUE(hint.Transparent());
  EXPECT_TRUE(hint.WordWrap());
  EXPECT_FALSE(hint.AutoSize());
  EXPECT_EQ(hint.Spacing(), 4);
  // The line break of the text is a line of the notice, not a character drawn.
  EXPECT_EQ(StripMarkup(hint.Caption()), "追加保证金\r\n请于今日15:00前办理");
  const int line = 14 + hint.Spacing();
  EXPECT_TRUE(ShowsColour(hint, MarkupColorRed, line));
  EXPECT_FALSE(ShowsColour(hint, MarkupColorBlue, line));
  EXPECT_TRUE(ShowsColour(hint, MarkupColorBlue, 2 * line));

  const TControl& title = notice.TitleLabel();
  EXPECT_FALSE(ShowsColour(title, clBlue, title.Height()));
  MoveMouseTo(ScreenPoint(title, 30, 9));
  EXPECT_TRUE(WaitFor([&] { return ShowsColour(title, clBlue, title.Height()); }));
  MoveMouseTo(ScreenPoint(notice.ImgInfo(), 5, 5));
  EXPECT_TRUE(WaitFor([&] { return !ShowsColour(title, clBlue, title.Height()); }));
  CloseAndWait(notice);
}

TEST_F(Notices, OpeningAndClosingManyLeaksNoGdiObjectOrWindow) {
  CloseAndWait(Open("预热"));
  const int objects = CountGdiObjects();
  for (int i = 0; i < 20; ++i) CloseAndWait(Open("<B>第</B>" + std::to_string(i) + "条", i % 2 == 0));
  Settle();
  EXPECT_LE(CountGdiObjects(), objects + 2);
  EXPECT_EQ(OpenPopupCount(), 0);
}

}  // namespace
}  // namespace quorvel
