#include "windows/notice/popup_notices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/error.h"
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

std::vector<TRect> Places() {
  return NoticeLayout(WorkArea(), TfrmMessage::kWidth, TfrmMessage::kHeight, TPopupNotices::kMaxOpen);
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

struct Notices : testing::Test {
  FakeHost host;
  std::unique_ptr<TPopupNotices> popups;
  void SetUp() override {
    host.Strings["Trade.TraderID"] = "8888000001";
    popups = std::make_unique<TPopupNotices>(host);
  }
  // Opens one and waits until the message loop has shown it.
  TfrmMessage& Open(const std::string& text, bool keep_open = true, std::function<void()> on_link = nullptr) {
    const TfrmMessage* before = popups->LastNotice();
    popups->ShowPopupMessageEx(text, "", keep_open, std::move(on_link));
    EXPECT_TRUE(WaitFor([&] { return popups->LastNotice() != before && popups->LastNotice() != nullptr; }));
    return *popups->LastNotice();
  }
  // Closes it and waits until it is gone.
  void CloseAndWait(TfrmMessage& notice) {
    const TAliveGuard alive(notice);
    notice.Close();
    EXPECT_TRUE(WaitFor([&] { return !alive; }));
  }
};

TEST_F(Notices, StackFromTheCornerAndAFreedPlaceTakesTheNext) {
  const TRect work = WorkArea();
  const std::vector<TRect> places = Places();
  ASSERT_GE(places.size(), 5u);
  TfrmMessage& first = Open("第一条");
  EXPECT_EQ(Bounds(first), places[0]);
  EXPECT_EQ(first.Left() + first.Width(), work.Right);
  EXPECT_EQ(first.Top() + first.Height(), work.Bottom);
  TfrmMessage& second = Open("第二条");
  EXPECT_EQ(second.Top(), first.Top() - 199);
  EXPECT_EQ(popups->OpenPopupCount(), 2);

  // Closed twice: its place is freed once.
  const TAliveGuard first_alive(first);
  first.Close();
  first.Close();
  EXPECT_EQ(popups->OpenPopupCount(), 1);
  EXPECT_TRUE(WaitFor([&] { return !first_alive; }));
  EXPECT_EQ(popups->OpenPopupCount(), 1);

  // The corner is free again: the third takes it, and hides no other notice.
  TfrmMessage& third = Open("第三条");
  EXPECT_EQ(Bounds(third), places[0]);
  TfrmMessage& fourth = Open("第四条");
  TfrmMessage& fifth = Open("第五条");
  EXPECT_EQ(Bounds(fourth), places[2]);
  EXPECT_EQ(Bounds(fifth), places[3]);
  EXPECT_EQ(fifth.Top(), work.Bottom - 199 - 3 * 199);
  TfrmMessage& sixth = Open("第六条");
  EXPECT_EQ(sixth.Top(), work.Bottom - 5 * 199);
  for (TfrmMessage* notice : {&second, &third, &fourth, &fifth, &sixth}) CloseAndWait(*notice);
  EXPECT_EQ(popups->OpenPopupCount(), 0);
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

TEST_F(Notices, ABurstWaitsForFreePlacesFirstComeFirstShownAndTheOnesThatStayAreNeverPutOut) {
  const TRect work = WorkArea();
  const std::vector<TRect> places = Places();
  const size_t open = places.size();
  ASSERT_LE(open, static_cast<size_t>(TPopupNotices::kMaxOpen));
  // All in one go, as packets that came together: the calls return at once and make no window.
  const size_t kept = 5;
  const size_t closing = open + TPopupNotices::kMaxWaitingClosing + 20;
  for (size_t i = 0; i < kept; ++i) popups->ShowPopupMessageEx("留" + std::to_string(i), "", true, nullptr);
  for (size_t i = 0; i < closing; ++i) popups->ShowPopupMessageEx(std::to_string(i), "", false, nullptr);
  for (size_t i = kept; i < 2 * kept; ++i) popups->ShowPopupMessageEx("留" + std::to_string(i), "", true, nullptr);
  EXPECT_EQ(popups->OpenPopupCount(), 0);
  EXPECT_EQ(popups->LastNotice(), nullptr);

  // Every place is taken, in the order of arrival, and the rest wait: 20 of those that close by themselves were put
  // out, the oldest waiting ones, told once in the host's log.
  ASSERT_TRUE(WaitFor([&] { return popups->OpenPopupCount() == static_cast<int>(open); }));
  Settle();
  EXPECT_EQ(popups->OpenPopupCount(), static_cast<int>(open));
  // Those that close by themselves wait up to their bound: the oldest of the burst were put out, told once in the
  // host's log. The first that stay, then the newest of the others, took the places in the order of their arrival.
  const size_t put_out = closing - TPopupNotices::kMaxWaitingClosing;
  const std::vector<TfrmMessage*> shown = popups->OpenNotices();
  ASSERT_EQ(shown.size(), open);
  for (size_t k = 0; k < open; ++k) {
    const std::string expected = k < kept ? "留" + std::to_string(k) : std::to_string(put_out + k - kept);
    EXPECT_EQ(shown[k]->HintText(), expected) << k;
    EXPECT_EQ(Bounds(*shown[k]), places[k]) << k;
    EXPECT_TRUE(Inside(Bounds(*shown[k]), work)) << k;
  }
  EXPECT_EQ(popups->Waiting(), TPopupNotices::kMaxWaitingClosing - (open - kept) + kept);
  ASSERT_EQ(host.Log.size(), 1u);
  EXPECT_NE(host.Log[0].find("消息提示过多"), std::string::npos) << host.Log[0];

  // A freed place takes the next in turn.
  std::vector<std::string> seen{shown[2]->HintText()};
  CloseAndWait(*shown[2]);
  ASSERT_TRUE(WaitFor([&] { return popups->OpenPopupCount() == static_cast<int>(open); }));
  EXPECT_EQ(popups->OpenNotices()[2]->HintText(), std::to_string(put_out + open - kept));
  EXPECT_EQ(Bounds(*popups->OpenNotices()[2]), places[2]);

  // The trader closes what is on the screen until nothing waits: every one that stays is seen, after all the others
  // that came before it.
  while (popups->OpenPopupCount() > 0) {
    for (TfrmMessage* notice : popups->OpenNotices()) {
      seen.push_back(notice->HintText());
      CloseAndWait(*notice);
    }
    WaitFor([&] { return popups->Waiting() == 0 || popups->OpenPopupCount() > 0; });
  }
  EXPECT_EQ(popups->Waiting(), 0u);
  EXPECT_EQ(seen.size(), TPopupNotices::kMaxWaitingClosing + 2 * kept);
  for (size_t i = 0; i < 2 * kept; ++i) {
    EXPECT_NE(std::ranges::find(seen, "留" + std::to_string(i)), seen.end()) << i;
  }
  ASSERT_EQ(host.Log.size(), 2u);
  EXPECT_NE(host.Log[1].find(std::to_string(put_out)), std::string::npos) << host.Log[1];
}

TEST_F(Notices, AWindowThatCannotBeMadeIsToldInTheLogAndTheNoticeKeepsItsTurn) {
  int failures = 2;
  TPopupNotices failing(host, [&](TComponent& owner) -> TfrmMessage* {
    if (failures > 0) {
      --failures;
      throw Error("CreateWindow: 资源不足");
    }
    return new TfrmMessage(&owner, host, "", nullptr);
  });
  failing.ShowPopupMessageEx("留下", "", true, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !host.Log.empty(); }));
  EXPECT_NE(host.Log[0].find("消息提示窗口无法打开"), std::string::npos) << host.Log[0];
  EXPECT_NE(host.Log[0].find("资源不足"), std::string::npos) << host.Log[0];
  EXPECT_EQ(failing.Waiting(), 1u);
  EXPECT_EQ(failing.OpenPopupCount(), 0);
  // Tried again later, and told only once.
  ASSERT_TRUE(WaitFor([&] { return failing.OpenPopupCount() == 1; }));
  EXPECT_EQ(failing.LastNotice()->HintText(), "留下");
  EXPECT_EQ(host.Log.size(), 1u);
  EXPECT_EQ(failing.Waiting(), 0u);
  CloseAndWait(*failing.LastNotice());
}

TEST_F(Notices, WhenTheWorkAreaShrinksTheOpenOnesMoveInAndThoseItNoLongerHoldsWaitTheirTurn) {
  TRect work{0, 0, 1000, 5 * 199};
  TPopupNotices notices(host, nullptr, [&] { return work; });
  for (const char* text : {"一", "二", "三", "四", "五", "六"}) notices.ShowPopupMessageEx(text, "", true, nullptr);
  ASSERT_TRUE(WaitFor([&] { return notices.OpenPopupCount() == 5; }));
  EXPECT_EQ(notices.Waiting(), 1u);

  // A task bar comes in at the bottom: room for two, one above the other from its top.
  work = {0, 0, 1000, 2 * 199 + 50};
  SendMessageW(notices.OpenNotices()[0]->Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  ASSERT_TRUE(WaitFor([&] { return notices.OpenPopupCount() == 2 && notices.Waiting() == 4; }));
  std::vector<TfrmMessage*> open = notices.OpenNotices();
  EXPECT_EQ(open[0]->HintText(), "一");
  EXPECT_EQ(open[1]->HintText(), "二");
  EXPECT_EQ(Bounds(*open[0]), (TRect{669, 50 + 199, 1000, 50 + 2 * 199}));
  EXPECT_EQ(Bounds(*open[1]), (TRect{669, 50, 1000, 50 + 199}));
  // Those put back keep their turn before the one that waited already.
  CloseAndWait(*open[1]);
  ASSERT_TRUE(WaitFor([&] { return notices.OpenPopupCount() == 2; }));
  EXPECT_EQ(notices.OpenNotices()[1]->HintText(), "三");
  for (TfrmMessage* notice : notices.OpenNotices()) CloseAndWait(*notice);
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
  EXPECT_EQ(popups->OpenPopupCount(), 1);
  // The close picture closes the one that stays.
  const TAliveGuard staying_alive(staying);
  ClickAt(ScreenPoint(staying.ImgClose(), 7, 7));
  EXPECT_TRUE(WaitFor([&] { return !staying_alive; }));
  EXPECT_EQ(popups->OpenPopupCount(), 0);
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
  EXPECT_EQ(popups->OpenPopupCount(), 0);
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
  // Neither is a tab, nor DEL, nor a title's control character.
  TfrmMessage& controls = Open("甲\t乙\x7F丙");
  controls.SetTitle("标\t题\r\n");
  EXPECT_EQ(controls.HintText(), "甲 乙丙");
  EXPECT_EQ(controls.TitleText(), "标 题");
  CloseAndWait(controls);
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
  EXPECT_EQ(popups->OpenPopupCount(), 0);
}

}  // namespace
}  // namespace quorvel
