#include "windows/speed_test/speed_test_window.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <functional>

#include "base/error.h"
#include "base/files.h"
#include "base/ini_file.h"
#include "platform/this_module.h"
#include "support/desktop.h"
#include "support/fake_host.h"
#include "support/loopback.h"

namespace quorvel {
namespace {

std::filesystem::path ProxyFile() {
  return GetModuleFilePath().parent_path() / "Proxy.ini";
}

struct SpeedTestFixture : ::testing::Test {
  FakeHost host;
  TServerList market;
  ScriptedPeer live{[](uintptr_t connection) { ScriptedPeer::ReadToEnd(connection); }};

  void SetUp() override {
    std::filesystem::remove(ProxyFile());
    // Ten servers: more than the grid shows at once. Even ones answer; odd ones refuse.
    for (int i = 0; i < 10; ++i) {
      const uint16_t port = i % 2 == 0 ? live.Port() : FreeLoopbackPort();
      if (i == 2) {
        market.push_back({"地址", "", "tcp://127.0.0.1:" + std::to_string(port) + "/x", 0});
      } else {
        market.push_back({"服务器" + std::to_string(i), "127.0.0.1", "", port});
      }
    }
    InitDataInfoPointer(host.Data["Market"], &market);
  }
  void TearDown() override { std::filesystem::remove(ProxyFile()); }

  ModuleFormPtr<TfrmTestSpeed> Open() {
    auto form = MakeModuleForm<TfrmTestSpeed>(host);
    form->Show();
    SetForegroundWindow(form->Handle());
    Settle();
    return form;
  }
};

TEST_F(SpeedTestFixture, EveryServerOfThePageIsTestedAndKeepsItsRow) {
  auto form = Open();
  TStringGrid& grid = *form->Grids[0];
  ASSERT_EQ(grid.RowCount(), 11);
  EXPECT_EQ(grid.Cell(1, 10), "[服务器9]***.***.***.***");
  EXPECT_EQ(form->Grids[1]->RowCount(), 9) << "a page without servers keeps its empty rows";
  EXPECT_EQ(grid.Cell(1, 1), "[服务器0]***.***.***.***");
  // Each heading is a blank, an ideographic space and its text, and nothing more.
  const std::pair<const char*, const char*> headings[] = {
      {"UiPanel2", " 　行情服务器列表"}, {"UiPanel3", " 　交易中间件服务器列表"},
      {"UiPanel4", " 　报表服务器列表"}, {"UiPanel5", " 　数据服务器（下载系统用到的数据文件）"},
      {"UiPanel6", " 　业务中间件列表"}, {"UiPanel7", " 　"}};
  for (const auto& [name, caption] : headings) {
    const auto* heading = dynamic_cast<const TW7Panel*>(form->FindComponent(name));
    ASSERT_NE(heading, nullptr) << name;
    EXPECT_EQ(heading->Caption(), caption) << name;
  }
  EXPECT_EQ(form->ActiveGrid(), form->Grids[0]);

  ClickAt(ScreenPoint(*form->bt_OK, 30, 12));
  ASSERT_TRUE(WaitFor([&] { return !form->bt_OK->Enabled(); }));
  ASSERT_TRUE(WaitFor([&] { return form->bt_OK->Enabled(); }, 20000));
  EXPECT_FALSE(form->Timer->Enabled());
  for (int row = 1; row <= 10; ++row) {
    const bool answers = (row - 1) % 2 == 0;
    EXPECT_EQ(grid.Cell(4, row), answers ? "连接成功" : "检测超时") << row;
    EXPECT_EQ(grid.Cell(2, row), "1") << row;
    EXPECT_NE(grid.Cell(3, row), "---") << row;
    EXPECT_EQ(grid.Cell(3, row).find("<"), std::string::npos) << grid.Cell(3, row);
  }
  EXPECT_GE(live.Connections(), 5);

  // The proxy page has nothing to test.
  form->PageControl->SetActivePageIndex(5);
  form->PageControlChange();
  EXPECT_EQ(form->ActiveGrid(), nullptr);
  EXPECT_FALSE(form->bt_OK->Enabled());
}

TEST_F(SpeedTestFixture, TheProxyPageIsStoredOnClosingAndShownAgainWithoutThePasswordInTheClear) {
  {
    auto form = Open();
    EXPECT_FALSE(form->GroupBox->Enabled());
    // The system's address control is greyed with its group.
    EXPECT_FALSE(IsWindowEnabled(form->txtServerIP->Handle()));
    EXPECT_TRUE(form->RadSock[2]->Checked());
    form->ChkProxy->SetChecked(true);
    EXPECT_TRUE(form->GroupBox->Enabled());
    EXPECT_TRUE(IsWindowEnabled(form->txtServerIP->Handle()));
    EXPECT_FALSE(form->txtUser->Enabled());
    form->ChkID->SetChecked(true);
    EXPECT_TRUE(form->txtUser->Enabled());
    form->RadSock[3]->SetChecked(true);
    form->txtServerPort->SetValue(3128);
    form->txtUser->SetText("trader");
    form->txtPass->SetText("pass-secret");
    // The address as typed, while the focus is still in it.
    form->PageControl->SetActivePageIndex(5);
    Settle();
    form->txtServerIP->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return GetParent(GetFocus()) == form->txtServerIP->Handle(); }));
    for (const char* part : {"10", "1", "2", "3"}) {
      for (const char* c = part; *c; ++c) PressKey(static_cast<WORD>(*c));
      PressKey(VK_OEM_PERIOD);
    }
    Settle();
  }
  const std::string stored = ReadWholeFile(ProxyFile());
  EXPECT_EQ(stored.find("pass-secret"), std::string::npos) << stored;
  const IniFile file(ProxyFile());
  EXPECT_EQ(file.ReadString("SocksParam", "SocksHost"), "10.1.2.3");
  EXPECT_EQ(file.ReadInteger("SocksParam", "SocksType", -1), 3);

  auto form = Open();
  EXPECT_TRUE(form->ChkProxy->Checked());
  EXPECT_TRUE(form->RadSock[3]->Checked());
  EXPECT_FALSE(form->RadSock[2]->Checked());
  EXPECT_EQ(form->txtServerIP->GetAddressText(), "10.1.2.3");
  EXPECT_EQ(form->txtServerPort->Value(), 3128);
  EXPECT_TRUE(form->ChkID->Checked());
  EXPECT_EQ(form->txtUser->Text(), "trader");
  EXPECT_EQ(form->txtPass->Text(), "pass-secret");
}

TEST_F(SpeedTestFixture, AStoredHostNameShowsNoAddressAndStaysUntilTheAddressIsTyped) {
  WriteFileAtomically(ProxyFile(), "[SocksParam]\r\nUseSocks=1\r\nSocksHost=proxy.local\r\nSocksPort=3128\r\n");
  {
    auto form = Open();
    EXPECT_TRUE(form->txtServerIP->Blank());
  }
  EXPECT_EQ(IniFile(ProxyFile()).ReadString("SocksParam", "SocksHost"), "proxy.local");

  auto form = Open();
  form->PageControl->SetActivePageIndex(5);
  Settle();
  form->txtServerIP->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return GetParent(GetFocus()) == form->txtServerIP->Handle(); }));
  for (const char* c = "10.0.0.9"; *c; ++c) PressKey(*c == '.' ? VK_OEM_PERIOD : static_cast<WORD>(*c));
  Settle();
  form.reset();
  EXPECT_EQ(IniFile(ProxyFile()).ReadString("SocksParam", "SocksHost"), "10.0.0.9");
}

TEST_F(SpeedTestFixture, ClosingInTheMiddleOfATestThroughASilentProxyStopsIt) {
  ScriptedPeer silent([](uintptr_t connection) { ScriptedPeer::ReadToEnd(connection); });
  WriteFileAtomically(ProxyFile(), "[SocksParam]\r\nUseSocks=1\r\nSocksType=2\r\nSocksHost=127.0.0.1\r\nSocksPort=" +
                                       std::to_string(silent.Port()) + "\r\n");
  auto form = Open();
  form->bt_OKClick();
  ASSERT_TRUE(WaitFor([&] { return silent.Connections() == 10; }));
  // The timer brings the states in as the checks report them.
  ASSERT_TRUE(
      WaitFor([&] { return form->Grids[0]->Cell(4, 10) == "检测中" && form->Grids[0]->Cell(4, 1) == "检测中"; }));
  EXPECT_EQ(form->Grids[0]->Cell(3, 1), "---") << "a check without a result has no time";
  EXPECT_EQ(form->Grids[0]->Cell(4, 1), "检测中");
  EXPECT_TRUE(form->Checker()->IsScanning());
  form.reset();  // waits for the checks, which the checker cuts short
  EXPECT_EQ(IniFile(ProxyFile()).ReadInteger("SocksParam", "SocksPort", 0), silent.Port());
}

// Each way that "Proxy.ini" can refuse to be written. The trader reads why, once for the same page and cause; the
// window still tests, with what its page shows, and still closes; nothing is thrown out of it; the file stays whole.
TEST_F(SpeedTestFixture, AProxyFileThatCannotBeWrittenIsToldOnceAndTheWindowStillTestsAndCloses) {
  const std::string stored =
      "[SocksParam]\r\nUseSocks=0\r\nSocksType=2\r\nSocksHost=127.0.0.1\r\nSocksPort=1080\r\nSocksAuth=0\r\n";
  const std::filesystem::path path = ProxyFile();
  UniqueKernelHandle holder;
  struct Case {
    const char* name;
    std::function<void()> block;
    std::function<void()> free;
    // A folder holds none of the page, so even a window that changed nothing has something to store.
    bool unchanged_is_told;
  };
  const Case cases[] = {
      {"read-only",
       [&] {
         WriteFileAtomically(path, stored);
         SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
       },
       [&] { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); }, false},
      {"a folder in its place", [&] { std::filesystem::create_directory(path); },
       [&] { std::filesystem::remove(path); }, true},
      {"held open by another program",
       [&] {
         WriteFileAtomically(path, stored);
         holder.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
         ASSERT_TRUE(holder);
       },
       [&] { holder.Reset(); }, false},
  };
  const uint16_t refusing = FreeLoopbackPort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.block();
    const auto told = [&] { return host.MessagesOf("Error"); };
    host.Messages.clear();
    {
      auto form = Open();
      form->Close();
      EXPECT_EQ(told().size(), c.unchanged_is_told ? 1u : 0u);
    }
    host.Messages.clear();
    {
      auto form = Open();
      // The page sends every check to a proxy that is not there, where the file sends them straight to the servers.
      form->ChkProxy->SetChecked(true);
      form->txtServerPort->SetValue(refusing);
      for (int round = 0; round < 2; ++round) {
        form->bt_OKClick();
        ASSERT_TRUE(WaitFor([&] { return form->bt_OK->Enabled(); }, 20000));
        for (int row = 1; row <= 10; ++row) EXPECT_EQ(form->Grids[0]->Cell(4, row), "检测超时") << row;
      }
      form->Close();
      ASSERT_EQ(told().size(), 1u);
      EXPECT_NE(told()[0].find("Proxy.ini"), std::string::npos) << told()[0];
    }
    EXPECT_EQ(told().size(), 1u) << "the window goes without telling it again";
    if (c.unchanged_is_told) {
      EXPECT_TRUE(std::filesystem::is_directory(path));
    } else {
      EXPECT_EQ(ReadWholeFile(path), stored);
    }
    c.free();
    std::filesystem::remove(path);
  }
}

// A checker whose threads the system refuses after so many.
class TRefusingChecker : public THostRespondCheck {
 public:
  explicit TRefusingChecker(int allowed) : allowed_(allowed) {}

 protected:
  UniqueKernelHandle StartThread(std::function<void()> job) override {
    if (allowed_-- <= 0) throw Error("CreateThread: 存储空间不足，无法处理此命令。");
    return THostRespondCheck::StartThread(std::move(job));
  }

 private:
  int allowed_;
};

// Two thousand servers, and a scan whose threads run short or never start: every server has its row and its state,
// the trader is told why once, and "测速" comes back when nothing runs any more.
TEST_F(SpeedTestFixture, AThousandsLongListKeepsItsRowsAndTheButtonWhateverThreadsFail) {
  const uint16_t refusing = FreeLoopbackPort();
  constexpr int kServers = 2'000;
  market.clear();
  for (int i = 0; i < kServers; ++i) market.push_back({"服务器" + std::to_string(i), "127.0.0.1", "", refusing});
  auto form = Open();
  TStringGrid& grid = *form->Grids[0];
  ASSERT_EQ(grid.RowCount(), kServers + 1);
  EXPECT_EQ(grid.Cell(1, kServers), "[服务器1999]***.***.***.***");
  const struct {
    int threads;
    const char* state;
    const char* told;
  } cases[] = {
      {kScanThreads, "检测超时", nullptr},
      {2, "检测超时", "只启动了2个检测线程,其余服务器依次等候检测: CreateThread: 存储空间不足，无法处理此命令。"},
      {0, "未检测", "无法启动检测线程,服务器未检测: CreateThread: 存储空间不足，无法处理此命令。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.threads);
    host.Messages.clear();
    form->SetChecker(std::make_unique<TRefusingChecker>(c.threads));
    form->bt_OKClick();
    ASSERT_TRUE(WaitFor([&] { return form->bt_OK->Enabled(); }, 120'000));
    EXPECT_FALSE(form->Timer->Enabled());
    EXPECT_EQ(grid.RowCount(), kServers + 1);
    for (int row = 1; row <= kServers; ++row) ASSERT_EQ(grid.Cell(4, row), c.state) << row;
    const std::vector<std::string> told = host.MessagesOf("Error");
    EXPECT_EQ(told, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
  }
}

BOOL CALLBACK CountWindow(HWND, LPARAM counter) {
  ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

int ThreadWindows() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

int ProcessThreads() {
  const UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{sizeof(entry)};
  int count = 0;
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  return count;
}

// What the system's own address control keeps of each that was made and destroyed (the platform here keeps its
// font), so that the window is held to everything else.
int AddressControlRemains(int count) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 200, 100);
  form.Show();
  Settle();
  const int before = CountGdiObjects();
  for (int i = 0; i < count; ++i) {
    const UniqueWindow control(CreateWindowExW(0, WC_IPADDRESSW, L"", WS_CHILD | WS_VISIBLE, 5, 5, 150, 22,
                                               form.Handle(), nullptr, nullptr, nullptr));
    Settle();
  }
  return CountGdiObjects() - before;
}

TEST_F(SpeedTestFixture, OpeningAndClosingLeavesNoGdiObjectWindowOrThread) {
  auto round = [&] {
    auto form = Open();
    form->bt_OKClick();  // closed in the middle of the test
    form->PageControl->SetActivePageIndex(5);
    Settle();
  };
  round();
  const int objects = CountGdiObjects();
  const int windows = ThreadWindows();
  const int threads = ProcessThreads();
  constexpr int kRounds = 8;
  for (int i = 0; i < kRounds; ++i) round();
  Settle();
  const int remains = CountGdiObjects() - objects;
  EXPECT_EQ(remains, AddressControlRemains(kRounds));
  EXPECT_EQ(ThreadWindows(), windows);
  // The practice server's side of each connection ends as it sees the close.
  EXPECT_TRUE(WaitFor([&] { return ProcessThreads() == threads; })) << ProcessThreads() << " " << threads;
}

}  // namespace
}  // namespace quorvel
