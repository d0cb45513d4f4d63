/*
 * Exercises the speed test's logic without its window: reading addresses from server URLs, wording
 * and colouring results, filling the grid, and loading and storing the proxy page. The grid test
 * sends one list through SetupGrid, ClearGrid and FillServerGrid, then sets a checker's entries by
 * hand for ShowScanResults, so it starts no scan. The proxy tests share one file on disk and the
 * global ProxySettings. Their fixture removes the file around each test but does not reset the
 * global, which carries over between tests in one process.
 */
#include "windows/speed_test/speed_test_logic.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/files.h"
#include "base/ini_file.h"
#include "base/scope_exit.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

TEST(SpeedTestLogic, ServerUrlsGiveTheHostAndPortThatAreTested) {
  struct Case {
    const char* url;
    TServerAddress expected;
  };
  for (const Case& c : {
           // A port that is missing or not a number becomes 8095, and a text without "//" gives an
           // empty host, even when it looks like a plain address with a port. Blanks around the
           // host are dropped when a port follows, as in " name :81", but kept when none does.
           Case{"http://10.0.0.1:9000/path/x", {"10.0.0.1", 9000}},
           Case{"tcp://10.0.0.1/path", {"10.0.0.1", 8095}},
           Case{"tcp://10.0.0.1:port", {"10.0.0.1", 8095}},
           Case{"tcp:// name :81", {"name", 81}},
           Case{"tcp:// name ", {" name ", 8095}},
           Case{"10.0.0.1:9000", {"", 8095}},
           Case{"a/", {"", 8095}},
       }) {
    EXPECT_EQ(ParseServerUrl(c.url), c.expected) << c.url;
  }
  EXPECT_EQ(ScanAddress({"n", "127.0.0.1", " ", 7001}), (TServerAddress{"127.0.0.1", 7001}));
  EXPECT_EQ(ScanAddress({"n", "127.0.0.1", "x://127.0.0.2:7002", 7001}), (TServerAddress{"127.0.0.2", 7002}));
}

TEST(SpeedTestLogic, ResultTextsNeverMakeADeadServerLookFast) {
  struct Case {
    uint16_t state;
    uint32_t time;
    const char* text;
  };
  // The state is looked at before the time: a time of 0 reads "---" while unchecked but "<1 ms"
  // once connected, and a check still running hides whatever time it holds. 5001 after a timeout
  // reads ">5000 ms", never a plain figure.
  for (const Case& c :
       {Case{kHostUnchecked, 0, "---"}, Case{kHostChecking, 123456789, "---"}, Case{kHostConnected, 0, "<1 ms"},
        Case{kHostConnected, 1, "1 ms"}, Case{kHostConnected, 5000, "5000 ms"}, Case{kHostTimedOut, 5001, ">5000 ms"},
        Case{kHostInterrupted, 40, "40 ms"}}) {
    THostEntry entry;
    entry.State = c.state;
    entry.Time = c.time;
    EXPECT_EQ(ResponseTimeText(entry), c.text) << c.state << " " << c.time;
  }
  // The lowest byte of a colour is red, so 0x0000FF is pure red and marks the timed-out, unchecked
  // and interrupted states. The choice hangs on the Chinese text itself; a translated state such
  // as "Connected" falls back to the window's text colour.
  EXPECT_EQ(CellTextColor("检测中"), 0x804000);
  EXPECT_EQ(CellTextColor("检测超时"), 0x0000FF);
  EXPECT_EQ(CellTextColor("未检测"), 0x0000FF);
  EXPECT_EQ(CellTextColor("检测中断"), 0x0000FF);
  EXPECT_EQ(CellTextColor("连接成功"), 0x808040);
  EXPECT_EQ(CellTextColor("Connected"), clWindowText);
  EXPECT_EQ(CellTextColor("[name]***.***.***.***"), clWindowText);
}

TEST(SpeedTestLogic, EveryServerKeepsItsRowAndGetsItsResult) {
  TStringGrid grid(nullptr);
  TWordDictionary dictionary;
  // Each entry is "source=translation". A text without an entry, such as the heading of column 1,
  // stays as it is.
  dictionary.Words.push_back("状态=State");
  dictionary.Words.push_back("连接成功=OK");
  SetupGrid(grid, dictionary);
  EXPECT_EQ(grid.ColCount(), 5);
  // Column 0 holds the server's number but has no width, so the number never shows.
  EXPECT_EQ(grid.ColWidth(0), 0);
  EXPECT_EQ(grid.ColWidth(1), 220);
  EXPECT_EQ(grid.Cell(4, 0), "State");
  EXPECT_EQ(grid.Cell(1, 0), "服务器名称");

  TServerList servers;
  // The blanks around the names are there to be trimmed: " s11 " must come out as "[s11]". The
  // address is masked with asterisks.
  for (int i = 0; i < 12; ++i) servers.push_back({" s" + std::to_string(i) + " ", "10.1.1.1", "", 80});
  ClearGrid(grid, true, 12);
  FillServerGrid(grid, &servers);
  ASSERT_EQ(grid.RowCount(), 13);
  EXPECT_EQ(grid.Cell(0, 12), "12");
  EXPECT_EQ(grid.Cell(1, 12), "[s11]***.***.***.***");
  EXPECT_EQ(grid.Cell(3, 12), "---");

  THostRespondCheckBase checker;
  for (int i = 0; i < 12; ++i) checker.AddHost(i, "127.0.0.1", 1);
  // Host ids count from 0 and row 0 is the header, so id 11 belongs to row 12.
  checker.FindHost(11)->State = kHostConnected;
  checker.FindHost(11)->Time = 7;
  checker.FindHost(11)->Tries = 2;
  // With false, only the results are emptied and the names stay, which lets a new scan start on a
  // filled grid.
  ClearGrid(grid, false, 12);
  EXPECT_EQ(grid.RowCount(), 13);
  EXPECT_EQ(grid.Cell(1, 12), "[s11]***.***.***.***");
  EXPECT_EQ(grid.Cell(3, 12), "");
  ShowScanResults(grid, checker, dictionary);
  EXPECT_EQ(grid.Cell(2, 12), "2");
  EXPECT_EQ(grid.Cell(3, 12), "7 ms");
  EXPECT_EQ(grid.Cell(4, 12), "OK");
  EXPECT_EQ(grid.Cell(4, 1), "未检测");
  EXPECT_EQ(grid.Cell(3, 1), "---");

  // A page with fewer servers cuts the grid back to its header and eight rows.
  ClearGrid(grid, true, 2);
  // Two servers and the header would need three rows; nine is the least the grid goes down to.
  EXPECT_EQ(grid.RowCount(), 9);
  EXPECT_EQ(grid.Cell(1, 1), "");
  FillServerGrid(grid, nullptr);
  EXPECT_EQ(grid.RowCount(), 9);
}

TEST(SpeedTestLogic, DottedAddressesAreFourNumbers) {
  // The first number is the highest byte: 192, 168, 1 and 10 are C0, A8, 01 and 0A.
  EXPECT_EQ(ParseDottedAddress("192.168.1.10"), 0xC0A8010Au);
  EXPECT_EQ(ParseDottedAddress("0.0.0.0"), 0u);
  // Each text breaks one rule: nothing at all, a name, too few or too many parts, a part above
  // 255, an empty part, a leading blank, a sign.
  for (const char* text : {"", "proxy.example", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1..2.3", " 1.2.3.4", "1.2.3.-4"}) {
    EXPECT_FALSE(ParseDottedAddress(text)) << text;
  }
  EXPECT_EQ(DottedAddress(0x7F000001), "127.0.0.1");
}

// "Proxy.ini" lies beside the program; these tests use a file of their own there.
class ProxyPageFile : public ::testing::Test {
 protected:
  static constexpr std::string_view kName = "SpeedTestProxy.ini";
  std::filesystem::path path_ = GetModuleFilePath().parent_path() / kName;
  void SetUp() override { std::filesystem::remove(path_); }
  void TearDown() override { std::filesystem::remove(path_); }
  void WriteFile(const std::string& text) { WriteFileAtomically(path_, text); }
  IniFile Read() const { return IniFile(path_); }
};

TEST_F(ProxyPageFile, ThePageSurvivesARoundTripAndThePasswordIsNeverInTheClear) {
  TProxyPageInput input;
  input.UseSocks = true;
  input.SocksType = kProxyHttp;
  input.Address = 0x7F000001;
  input.AddressEdited = true;
  input.Port = 3128;
  input.Auth = true;
  input.Username = "trader";
  input.Password = "s3cret-口令";
  SaveProxyPage(input, kName);
  const std::string stored = ReadWholeFile(path_);
  EXPECT_EQ(stored.find("s3cret"), std::string::npos) << stored;
  EXPECT_EQ(Read().ReadString("SocksParam", "SocksHost"), "127.0.0.1");

  // Emptied so that the page below can only come from the file, not from what the save left in
  // memory.
  ProxySettings = {};
  const TProxyPage page = LoadProxyPage(kName);
  EXPECT_TRUE(page.UseSocks);
  EXPECT_EQ(page.SocksType, kProxyHttp);
  EXPECT_EQ(page.Address, 0x7F000001u);
  EXPECT_EQ(page.Port, 3128);
  EXPECT_TRUE(page.Auth);
  EXPECT_EQ(page.Username, "trader");
  EXPECT_EQ(page.Password, "s3cret-口令");
}

TEST_F(ProxyPageFile, CredentialsAreWrittenOnlyWhileTheProxyAndItsAuthenticationAreOn) {
  WriteFile("[SocksParam]\r\nSocksUsername=old\r\nSocksPassword=kept\r\nOther=1\r\n");
  TProxyPageInput input;
  input.UseSocks = true;
  input.Auth = false;
  input.Username = "new";
  input.Password = "new";
  // With no kind chosen, the save takes the one in ProxySettings, which is why it is set on the
  // next line.
  input.SocksType = std::nullopt;
  ProxySettings.SocksType = kProxySocks4A;
  SaveProxyPage(input, kName);
  const IniFile file = Read();
  EXPECT_EQ(file.ReadString("SocksParam", "SocksUsername"), "old");
  EXPECT_EQ(file.ReadString("SocksParam", "SocksPassword"), "kept");
  EXPECT_EQ(file.ReadString("SocksParam", "Other"), "1");
  EXPECT_EQ(file.ReadInteger("SocksParam", "SocksType", -1), kProxySocks4A) << "no kind checked keeps the kind";
  EXPECT_EQ(file.ReadString("SocksParam", "SocksAuth"), "0");
}

TEST_F(ProxyPageFile, AHostNameStaysInTheFileUntilTheAddressIsEdited) {
  WriteFile("[SocksParam]\r\nUseSocks=1\r\nSocksHost=proxy.local\r\nSocksType=3\r\n");
  const TProxyPage page = LoadProxyPage(kName);
  EXPECT_FALSE(page.Address);
  EXPECT_EQ(page.SocksType, kProxyHttp);
  TProxyPageInput input;
  input.StoredHost = page.StoredHost;
  // AddressEdited is still false, so this 0 is ignored and StoredHost goes back into the file.
  // Once the flag is set, the address wins over StoredHost.
  input.Address = 0;
  SaveProxyPage(input, kName);
  EXPECT_EQ(Read().ReadString("SocksParam", "SocksHost"), "proxy.local");
  input.AddressEdited = true;
  input.Address = 0x0A000002;
  SaveProxyPage(input, kName);
  EXPECT_EQ(Read().ReadString("SocksParam", "SocksHost"), "10.0.0.2");
}

TEST_F(ProxyPageFile, APortThatTheBoxCannotHoldStaysUntilThePortIsChanged) {
  WriteFile("[SocksParam]\r\nSocksPort=0\r\n");
  const TProxyPage page = LoadProxyPage(kName);
  TProxyPageInput input;
  input.Port = 1;
  // KeptPort goes before Port: the file keeps its 0 although Port says 1. Only after the reset is
  // Port written.
  input.KeptPort = page.Port;
  SaveProxyPage(input, kName);
  EXPECT_EQ(Read().ReadString("SocksParam", "SocksPort"), "0");
  input.KeptPort.reset();
  SaveProxyPage(input, kName);
  EXPECT_EQ(Read().ReadString("SocksParam", "SocksPort"), "1");
}

// A file that holds the page already is not written again, so that one that cannot be written fails only a save that
// changes it; then the page is still in ProxySettings, and the error names the file.
TEST_F(ProxyPageFile, OnlyASaveThatChangesTheFileWritesItAndAFailedOneKeepsThePageInTheSettings) {
  TProxyPageInput input;
  input.UseSocks = true;
  input.Address = 0x7F000001;
  input.AddressEdited = true;
  input.Port = 1080;
  input.Auth = true;
  input.Username = "trader";
  input.Password = "s3cret";
  SaveProxyPage(input, kName);
  const std::string stored = ReadWholeFile(path_);
  ASSERT_TRUE(SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY));
  // Runs when the test body ends, also after a failure, and so before TearDown has to remove the
  // file.
  const ScopeExit writable([&] { SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL); });

  // The protected password stays as it is stored: protecting it again would give other bytes.
  LoadProxyPage(kName);
  EXPECT_NO_THROW(SaveProxyPage(input, kName));
  EXPECT_EQ(ReadWholeFile(path_), stored);

  // One changed value is enough to make the save write, and so to meet the read-only file.
  input.Port = 3128;
  try {
    SaveProxyPage(input, kName);
    ADD_FAILURE() << "a read-only file was written";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find(std::string(kName)), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadWholeFile(path_), stored);
  EXPECT_EQ(ProxySettings.SocksPort, 3128);
  EXPECT_EQ(ProxySettings.SocksPassword, "s3cret");
}

}  // namespace
}  // namespace quorvel
