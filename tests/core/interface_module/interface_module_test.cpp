/*
 * Tests the base of the objects that a module offers to its host: which window messages count as
 * host codes, how a failing handler is reported, and how interfaces are found without counting
 * references. TCommandProbe stands for such an object and sorts what reaches its window into two
 * lists, and FakeMessageHub delivers codes to that window either at once or through the message
 * queue. The remaining tests cover small objects and functions built for the same host: packet
 * sizes, heartbeats, data records and word translation.
 */
#include "core/interface_module.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "core/host_interfaces.h"
#include "core/packet_size.h"
#include "formats/packet_types.h"
#include "support/desktop.h"
#include "support/fake_host.h"

namespace quorvel {
namespace {

class TCommandProbe final : public TModuleObject<IModuleName, IPacketReceiver> {
 public:
  std::string GetName() override { return "Test.Probe"; }
  void OnPacket(TSocketPacket&) override {}

  std::vector<UINT> commands;
  std::vector<UINT> others;

 protected:
  void OnCommand(TMessage& message) override {
    // Noted before the throw below, so that a code whose handling fails still appears in the list.
    commands.push_back(message.Msg);
    // The host's code 0xE0FF makes the object fail, as a damaged file or a host call that throws would.
    if (message.Msg == 0xE0FF) throw Error("无法创建目录[报表]");
    message.Result = 1;
  }
  // Does not call the inherited method, so messages that are not host codes end here.
  void Dispatch(TMessage& message) override { others.push_back(message.Msg); }
};

TEST(InterfaceModule, HostCodesReachOnCommandAndOthersTheDispatch) {
  TCommandProbe probe;
  // The window is created by the first call of GetHandle, not together with the object.
  EXPECT_EQ(probe.Handle(), nullptr);
  const HWND window = probe.GetHandle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(probe.GetHandle(), window) << "one window for the object's life";

  // Tests both edges of the range: 0xE001 and 0xEFFF are the first and last codes for OnCommand,
  // while 0xE000 and 0xF000 lie just outside. SendMessageW returns after the handling, so the
  // lists are complete when they are compared.
  for (const UINT code : {0xE000u, 0xE001u, 0xE518u, 0xEFFFu, 0xF000u, WM_USER + 102u})
    SendMessageW(window, code, 0, 0);
  EXPECT_EQ(probe.commands, (std::vector<UINT>{0xE001, 0xE518, 0xEFFF}));
  EXPECT_EQ(probe.others, (std::vector<UINT>{0xE000, 0xF000, WM_USER + 102}));
}

TEST(InterfaceModule, GetsTheCodesThatTheHubDeliversToItsWindow) {
  TCommandProbe probe;
  FakeMessageHub hub;
  // HM_JJ_REQUEST is not registered, so sending it below must leave the list unchanged.
  hub.RegisterWindow(probe.GetHandle(), {HM_LOGIN_DONE, HM_LOGOFF});
  hub.SendCode(HM_LOGOFF, 0, 0);
  hub.SendCode(HM_JJ_REQUEST, 0, 0);
  EXPECT_EQ(probe.commands, (std::vector<UINT>{HM_LOGOFF}));

  hub.PostCode(HM_LOGIN_DONE, 0, 0);
  // A posted code arrives only when messages are fetched. GetMessageW waits for the next one, and
  // the loop ends once the second command is recorded.
  for (MSG message; probe.commands.size() < 2 && GetMessageW(&message, nullptr, 0, 0);) DispatchMessageW(&message);
  EXPECT_EQ(probe.commands, (std::vector<UINT>{HM_LOGOFF, HM_LOGIN_DONE}));
}

TEST(InterfaceModule, AHandlerOfAHostCodeThatFailsIsReportedOnceAndTheNextCodeIsHandled) {
  const TReportedErrors reported;
  TCommandProbe probe;
  FakeMessageHub hub;
  hub.RegisterWindow(probe.GetHandle(), {HM_LOGIN_DONE, 0xE0FF});
  // The exception must not come out of this call; its text goes to the error report instead.
  hub.SendCode(0xE0FF, 0, 0);
  EXPECT_EQ(reported.Texts(), (std::vector<std::string>{"无法创建目录[报表]"}));
  hub.SendCode(HM_LOGIN_DONE, 0, 0);
  EXPECT_EQ(probe.commands, (std::vector<UINT>{0xE0FF, HM_LOGIN_DONE}));
  EXPECT_EQ(reported.Texts().size(), 1u);
}

TEST(InterfaceModule, AnswersOnlyForItsOwnInterfacesAndCountsNoReferences) {
  TCommandProbe probe;
  // Starts as a non-null pointer, so the check below proves that a refused request clears it.
  void* found = &probe;
  EXPECT_EQ(probe.GetInterface(IPacketFilter::kIid, &found), E_NOINTERFACE);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(probe.As<ITCPService>(), nullptr);

  IModuleName* name = probe.As<IModuleName>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetName(), "Test.Probe");
  IPacketReceiver* receiver = nullptr;
  EXPECT_EQ(name->QueryInterface(IPacketReceiver::kIid, reinterpret_cast<void**>(&receiver)), S_OK);
  // Each interface is a base with an address of its own, so the comparison is with the receiver
  // part and not with the address of the whole object.
  EXPECT_EQ(receiver, static_cast<IPacketReceiver*>(&probe));
  for (int i = 0; i < 3; ++i) {
    // Three rounds make three AddRef and six Release calls. A counted object would fall to zero,
    // but this one lives on the stack and answers with the constant -1.
    EXPECT_EQ(receiver->AddRef(), static_cast<ULONG>(-1));
    EXPECT_EQ(receiver->Release(), static_cast<ULONG>(-1));
    EXPECT_EQ(receiver->Release(), static_cast<ULONG>(-1));
  }
  EXPECT_EQ(probe.As<IModuleName>()->GetName(), "Test.Probe") << "still alive after more releases than references";
}

TEST(PacketSize, TheChannelFamiliesGiveTheirSizes) {
  TTrade_PacketSize trade;
  TMarket_PacketSize market;
  TFTP_PacketSize files;
  for (auto [object, param] : {std::pair<TInterfaceModule*, int32_t>{&trade, -1}, {&market, -1}, {&files, 0}}) {
    IPacketSize* size = object->As<IPacketSize>();
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetHeaderSize(), 32);
    EXPECT_EQ(size->GetSizeParam(), param);
    // Size and heartbeat are offered by separate objects, so asking a size object for the other
    // interface gives null.
    EXPECT_EQ(object->As<IHeartbeat>(), nullptr);
  }
}

TEST(Heartbeat, MakesABareHeaderOfAnyPacket) {
  TTrade_OnLine trade;
  TMarket_OnLine market;
  for (TInterfaceModule* object : {static_cast<TInterfaceModule*>(&trade), static_cast<TInterfaceModule*>(&market)}) {
    // Body, result code and compression are all set first, so that anything left over shows in the
    // comparison with the bytes of a fresh heartbeat packet.
    TSocketPacket packet(0, PT_TRADE_NOTICE);
    packet.SetBodyText("notice");
    packet.SetResultCode("12345");
    packet.SetCompressed(true);
    object->As<IHeartbeat>()->FillHeartbeat(packet);
    EXPECT_EQ(packet.BodySize(), 0u);
    EXPECT_EQ(packet.GetPacketType(), PT_HEARTBEAT);
    EXPECT_EQ(packet.Bytes(), TSocketPacket(0, PT_HEARTBEAT).Bytes());
  }
}

TEST(DataInfo, FillersClearTheWholeRecord) {
  // Each field starts with a value, the pointer with the record's own address, so a field that a
  // filler leaves alone is noticed.
  TDataInfo data{"Name", 0xFF, "old", &data, nullptr};
  InitDataInfoString(data, "报表.txt");
  EXPECT_EQ(data.Name, "");
  EXPECT_EQ(data.Kinds, data_kind::kText);
  EXPECT_EQ(data.StrValue, "报表.txt");
  EXPECT_FALSE(data.HasPointer());

  const int record = 5;
  InitDataInfoPointer(data, &record);
  EXPECT_EQ(data.Kinds, data_kind::kPointer);
  // The text from the first filler must be gone, as the record is used again without being reset
  // in between.
  EXPECT_EQ(data.StrValue, "");
  EXPECT_EQ(data.PtrValue, &record);
  EXPECT_TRUE(data.HasPointer());
}

TEST(TranslateWord, PrefersAWordThatIsNotBlankAndElseReplaces) {
  // The first list translates whole words, ignoring case and keeping the spaces of the value:
  // "title" gives " 提示 ". A blank value counts as no translation. The second list replaces parts,
  // with its spaces trimmed and its pairs applied in turn: 资金 becomes Funds, which the next pair
  // turns into Money, at both places in the word. Lines with no key or no equals sign have no
  // effect.
  const TWordDictionary dictionary{
      {"Title= 提示 ", "Blank=  ", "Other=x"},
      {"=ignored", " 资金 = Funds ", "funds=Money", "no sign here"},
  };
  struct Case {
    const char* word;
    const char* translation;
  };
  for (const Case& c : {Case{"title", " 提示 "}, Case{"Blank", "Blank"}, Case{"可用资金资金", "可用MoneyMoney"},
                        Case{"Nothing", "Nothing"}, Case{"", ""}}) {
    EXPECT_EQ(TranslateWord(dictionary, c.word), c.translation) << c.word;
  }
}

}  // namespace
}  // namespace quorvel
