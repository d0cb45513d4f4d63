#include "windows/firm_info/firm_info_window.h"

#include <gtest/gtest.h>

#include "formats/packet_types.h"
#include "formats/trade_bodies.h"
#include "platform/timer.h"
#include "support/desktop.h"
#include "support/fake_host.h"

namespace quorvel {
namespace {

std::string Record(std::string_view id, std::string_view state, std::string_view funds) {
  std::string record(firm_info::kSize, ' ');
  firm_info::kFirmId.Write(record, id);
  firm_info::kFirmName.Write(record, "华东贸易");
  firm_info::kState.Write(record, state);
  firm_info::kAvailableFunds.Write(record, funds);
  firm_info::kSafetyRatio.Write(record, "0.85");
  return record;
}

struct FirmInfoWindow : ::testing::Test {
  FakeHost host;
  FakeChannel& trade = host.Channel("Trade");
  // What the trade login object tells once it has stored an answer.
  TNotifier replies;
  // The trade login object keeps its record in place and zeroes it for a rejected reply.
  std::string record = Record("F001", "N", "1200.50");

  // In place, as the host holds a pointer to it.
  void Store(const std::string& next) { std::copy(next.begin(), next.end(), record.begin()); }
  // The server's answer, as the trade login object takes it.
  void Answer(const std::string& next) {
    Store(next);
    replies.Notify();
  }
  std::string Value(TfrmFrimInfo& form, int row) { return form.lsvFrimInfo->Item(row).SubItems.at(0); }
  std::unique_ptr<TForm> Open() {
    auto form = FirmInfoFormClass(host, replies)();
    form->Show();
    Settle();
    return form;
  }
};

TEST_F(FirmInfoWindow, ShowsTheDesignedRowsUntilThereIsARecordAndTheRecordAfter) {
  auto form = Open();
  auto& firm = dynamic_cast<TfrmFrimInfo&>(*form);
  EXPECT_EQ(firm.lsvFrimInfo->Item(2).Caption, "状态");
  EXPECT_EQ(Value(firm, 3), "0.00");
  EXPECT_EQ(firm.Caption(), "   交易商信息");

  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  form->Hide();
  form->Show();
  Settle();
  ASSERT_EQ(firm.lsvFrimInfo->ItemCount(), 7);
  EXPECT_EQ(firm.lsvFrimInfo->Item(2).Caption, "交易状态");
  EXPECT_EQ(Value(firm, 0), "F001");
  EXPECT_EQ(Value(firm, 2), "正常");
  EXPECT_EQ(Value(firm, 3), "1200.50");
  EXPECT_EQ(Value(firm, 6), "85%");
  EXPECT_EQ(firm.lsvFrimInfo->Item(6).ImageIndex, 0);
}

TEST_F(FirmInfoWindow, RefreshAsksTheServerAndShowsTheAnswerWhenItComes) {
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  trade.Connected = true;
  auto form = Open();
  auto& firm = dynamic_cast<TfrmFrimInfo&>(*form);
  ClickAt(ScreenPoint(*firm.btnUpdate, 30, 12));
  ASSERT_EQ(trade.SentPackets.size(), 1u);
  EXPECT_EQ(trade.SentPackets[0]->GetPacketType(), PT_TRADE_FIRM_INFO);
  EXPECT_TRUE(trade.Requests.empty());
  // The click has returned; "刷新" waits for the answer, and a second click asks nothing more.
  EXPECT_TRUE(firm.RefreshPending());
  EXPECT_FALSE(firm.btnUpdate->Enabled());
  firm.btnUpdateClick();
  EXPECT_EQ(trade.SentPackets.size(), 1u);
  EXPECT_EQ(Value(firm, 3), "1200.50");

  Answer(Record("F001", "S", "99.00"));
  ASSERT_TRUE(WaitFor([&] { return Value(firm, 3) == "99.00"; }));
  EXPECT_EQ(Value(firm, 2), "挂起");
  EXPECT_FALSE(firm.RefreshPending());
  EXPECT_TRUE(firm.btnUpdate->Enabled());

  // Answers in a flood fill the list once, with the last.
  for (int i = 0; i < 20000; ++i) replies.Notify();
  Answer(Record("F001", "N", "98.00"));
  ASSERT_TRUE(WaitFor([&] { return Value(firm, 3) == "98.00"; }));

  // A refused answer leaves the record zeroed, and the list shows it so.
  firm.btnUpdateClick();
  Answer(std::string(firm_info::kSize, '\0'));
  ASSERT_TRUE(WaitFor([&] { return Value(firm, 0).empty(); }));
  EXPECT_EQ(Value(firm, 2), "挂起");
  EXPECT_EQ(Value(firm, 6), "0%");
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(FirmInfoWindow, AnUnansweredOrUnsentRefreshLeavesTheListAndSaysNothing) {
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  trade.Connected = true;
  trade.Settings.TimeOut = 300;
  auto form = Open();
  auto& firm = dynamic_cast<TfrmFrimInfo&>(*form);
  firm.btnUpdateClick();
  ASSERT_TRUE(firm.RefreshPending());
  // The channel's time-out gives the wait up; "刷新" can ask again.
  ASSERT_TRUE(WaitFor([&] { return !firm.RefreshPending(); }));
  EXPECT_TRUE(firm.btnUpdate->Enabled());
  EXPECT_EQ(Value(firm, 3), "1200.50");
  // An answer that comes later still shows what the record now holds.
  Answer(Record("F002", "N", "7.00"));
  ASSERT_TRUE(WaitFor([&] { return Value(firm, 3) == "7.00"; }));

  // On a channel that is not connected no answer will come: the click changes nothing.
  trade.Connected = false;
  firm.btnUpdateClick();
  EXPECT_EQ(trade.SentPackets.size(), 2u);
  EXPECT_FALSE(firm.RefreshPending());
  EXPECT_TRUE(firm.btnUpdate->Enabled());
  EXPECT_TRUE(host.Messages.empty());
}

// The host shows the window modally. Closed while its refresh waits, by "返回", Esc or Alt+F4, the window goes at
// once, and the answer that comes after it reaches nothing of it.
TEST_F(FirmInfoWindow, ClosedWhileItsRefreshWaitsItGoesAtOnce) {
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  trade.Connected = true;
  trade.Settings.TimeOut = 60000;
  const std::function<void(TfrmFrimInfo&)> closers[] = {
      [](TfrmFrimInfo& firm) { ClickAt(ScreenPoint(*firm.bt_Cancel, 30, 12)); },
      [](TfrmFrimInfo&) { PressKey(VK_ESCAPE); },
      [](TfrmFrimInfo&) { PressKey(VK_F4, {VK_MENU}); },
  };
  for (size_t i = 0; i < std::size(closers); ++i) {
    SCOPED_TRACE(i);
    auto form = FirmInfoFormClass(host, replies)();
    auto& firm = dynamic_cast<TfrmFrimInfo&>(*form);
    bool pending_at_close = false;
    Timer steps([&] {
      steps.Stop();
      SetForegroundWindow(firm.Handle());
      Settle();
      ClickAt(ScreenPoint(*firm.btnUpdate, 30, 12));
      pending_at_close = firm.RefreshPending();
      closers[i](firm);
    });
    steps.Start(50);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    // Closed before the wait for the answer was given up.
    EXPECT_TRUE(pending_at_close);
    EXPECT_TRUE(firm.RefreshPending());
    EXPECT_EQ(trade.SentPackets.size(), i + 1);
    form.reset();
    Answer(Record("F003", "N", "1.00"));
    Settle();
  }
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(FirmInfoWindow, EscReachesTheFirstEnabledCancelButton) {
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  trade.Connected = true;
  auto form = Open();
  auto& firm = dynamic_cast<TfrmFrimInfo&>(*form);
  EXPECT_TRUE(firm.btnUpdate->Cancel());
  SetForegroundWindow(firm.Handle());
  firm.btnUpdate->SetFocus();
  // "刷新" first; while its refresh waits it is disabled, and the focus that it had waits on "返回".
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return trade.SentPackets.size() == 1; }));
  EXPECT_EQ(trade.SentPackets[0]->GetPacketType(), PT_TRADE_FIRM_INFO);
  EXPECT_EQ(firm.ModalResult(), mrNone);
  EXPECT_TRUE(firm.bt_Cancel->Focused());
  // The answer gives "刷新" its focus back.
  Answer(Record("F001", "N", "5.00"));
  ASSERT_TRUE(WaitFor([&] { return firm.btnUpdate->Focused(); }));
  ClickAt(ScreenPoint(*firm.bt_Cancel, 30, 12));
  ASSERT_TRUE(WaitFor([&] { return firm.ModalResult() == mrCancel; }));
  EXPECT_EQ(trade.SentPackets.size(), 1u);
}

TEST_F(FirmInfoWindow, TheDictionaryNamesTheWindowAndItsRows) {
  host.SystemParams.Dictionary.Words.push_back("交易商信息=Firm");
  host.SystemParams.Dictionary.Words.push_back("交易商编号=Number");
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  auto form = Open();
  auto& firm = dynamic_cast<TfrmFrimInfo&>(*form);
  EXPECT_EQ(firm.Caption(), "   Firm");
  EXPECT_EQ(firm.pl_Title->Caption(), "   Firm");
  EXPECT_EQ(firm.lsvFrimInfo->Item(0).Caption, "Number");
}

TEST_F(FirmInfoWindow, OpeningAndClosingLeavesNoGdiObjectOrWindow) {
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  auto round = [&] { Open(); };
  round();
  const int objects = CountGdiObjects();
  for (int i = 0; i < 8; ++i) round();
  EXPECT_EQ(CountGdiObjects(), objects);
}

}  // namespace
}  // namespace quorvel
