#include "windows/firm_info/firm_info_window.h"

#include <gtest/gtest.h>

#include "formats/packet_types.h"
#include "formats/trade_bodies.h"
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
  // The trade login object keeps its record in place and zeroes it for a rejected reply.
  std::string record = Record("F001", "N", "1200.50");

  // In place, as the host holds a pointer to it.
  void Store(const std::string& next) { std::copy(next.begin(), next.end(), record.begin()); }
  std::string Value(TfrmFrimInfo& form, int row) { return form.lsvFrimInfo->Item(row).SubItems.at(0); }
  std::unique_ptr<TForm> Open() {
    auto form = FirmInfoFormClass(host)();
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

TEST_F(FirmInfoWindow, RefreshAsksTheServerAndShowsWhatItAnswered) {
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  FakeChannel& trade = host.Channel("Trade");
  bool accept = true;
  trade.OnRequest = [&](const TSocketPacket&, TSocketPacket*) {
    Store(accept ? Record("F001", "S", "99.00") : std::string(firm_info::kSize, '\0'));
    return true;
  };
  auto form = Open();
  auto& firm = dynamic_cast<TfrmFrimInfo&>(*form);
  ClickAt(ScreenPoint(*firm.btnUpdate, 30, 12));
  ASSERT_TRUE(WaitFor([&] { return Value(firm, 3) == "99.00"; }));
  EXPECT_EQ(trade.Requests.size(), 1u);
  EXPECT_EQ(Value(firm, 2), "挂起");

  accept = false;
  firm.btnUpdateClick();
  EXPECT_EQ(Value(firm, 0), "");
  EXPECT_EQ(Value(firm, 2), "挂起");
  EXPECT_EQ(Value(firm, 6), "0%");

  // A request that fails leaves the list as it was.
  trade.OnRequest = [&](const TSocketPacket&, TSocketPacket*) {
    Store(Record("F002", "N", "1.00"));
    return false;
  };
  firm.btnUpdateClick();
  EXPECT_EQ(Value(firm, 0), "");

  // A host that shows the window without a modal loop may free it while the request turns the messages.
  TForm* shown = form.release();
  const TAliveGuard alive(*shown);
  trade.OnRequest = [&](const TSocketPacket&, TSocketPacket*) {
    delete shown;
    return true;
  };
  firm.btnUpdateClick();
  EXPECT_FALSE(alive);
}

TEST_F(FirmInfoWindow, EscReachesTheFirstCancelButtonRefreshAndReturnCloses) {
  InitDataInfoPointer(host.Data["Trade.FirmInfo"], record.data());
  FakeChannel& trade = host.Channel("Trade");
  auto form = Open();
  auto& firm = dynamic_cast<TfrmFrimInfo&>(*form);
  EXPECT_TRUE(firm.btnUpdate->Cancel());
  SetForegroundWindow(firm.Handle());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return trade.Requests.size() == 1; }));
  EXPECT_EQ(trade.Requests[0]->GetPacketType(), PT_TRADE_FIRM_INFO);
  EXPECT_EQ(firm.ModalResult(), mrNone);
  ClickAt(ScreenPoint(*firm.bt_Cancel, 30, 12));
  ASSERT_TRUE(WaitFor([&] { return firm.ModalResult() == mrCancel; }));
  EXPECT_EQ(trade.Requests.size(), 1u);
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
