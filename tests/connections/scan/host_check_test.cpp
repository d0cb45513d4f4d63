#include "connections/scan/host_check.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/files.h"
#include "base/ini_file.h"
#include "platform/proxy_settings.h"
#include "platform/this_module.h"
#include "support/loopback.h"

namespace quorvel {
namespace {

// Every client of a scan reads "Proxy.ini" beside this program; the file goes when the test ends.
class ScanTest : public testing::Test {
 protected:
  ScanTest() : path_(GetModuleFilePath().parent_path() / std::string(kProxyFileName)) {}
  ~ScanTest() override { std::filesystem::remove(path_); }

  void UseProxy(uint8_t kind, uint16_t port, const std::string& user = {}, const std::string& password = {}) {
    ProxySettings = {.UseSocks = true,
                     .SocksType = kind,
                     .SocksHost = "127.0.0.1",
                     .SocksPort = port,
                     .SocksAuth = !user.empty(),
                     .SocksUsername = user,
                     .SocksPassword = password};
    SaveProxySettings(kProxyFileName);
  }

  // Scans and returns the states of the entries.
  std::vector<uint16_t> Scan() {
    checker_.StartScan();
    EXPECT_TRUE(PumpMessagesUntil([&] { return !checker_.IsScanning(); }));
    std::vector<uint16_t> states;
    for (int key = 0; key < checker_.HostCount(); ++key) states.push_back(checker_.FindHost(key)->State);
    return states;
  }

  void AddTargets(std::initializer_list<uint16_t> ports) {
    for (const uint16_t port : ports) checker_.AddHost(checker_.HostCount(), "127.0.0.1", port);
  }

  std::filesystem::path path_;
  // A server that takes connections and keeps them until the client goes, and a port that refuses them.
  ScriptedPeer server_{[](uintptr_t connection) { ScriptedPeer::ReadToEnd(connection); }};
  uint16_t refusing_ = FreeLoopbackPort();
  THostRespondCheck checker_;
};

TEST_F(ScanTest, KeepsOneEntryPerKeyAndNamesTheStates) {
  std::string told;
  MessageWindow owner([&](TMessage& message) {
    if (message.Msg == WM_HOSTCHECK) told = *reinterpret_cast<const std::string*>(message.WParam);
  });
  checker_.SetOwnerWindow(owner.Handle());
  EXPECT_TRUE(checker_.AddHost(0, "127.0.0.1", 1));
  EXPECT_FALSE(checker_.AddHost(0, "127.0.0.2", 2));
  EXPECT_EQ(told, "该主机地址已经存在");
  EXPECT_EQ(checker_.LastText(), told);
  EXPECT_EQ(checker_.HostCount(), 1);
  EXPECT_EQ(checker_.FindHost(0)->Host, "127.0.0.1");
  EXPECT_EQ(checker_.FindHost(1), nullptr);

  const std::vector<std::string> texts{"未检测", "检测中", "连接成功", "检测超时", "检测中断", "未知", "未知"};
  for (uint16_t state = 0; state < texts.size(); ++state)
    EXPECT_EQ(THostRespondCheckBase::StateText(state), texts[state]);

  checker_.ClearHosts();
  checker_.StartScan();
  EXPECT_FALSE(checker_.IsScanning());
}

TEST_F(ScanTest, TellsWhichServersTakeAConnectionAndHowLongItTook) {
  std::filesystem::remove(path_);
  AddTargets({server_.Port(), refusing_});
  checker_.AddHost(2, "no-such-host.invalid", 80);
  EXPECT_EQ(Scan(), (std::vector<uint16_t>{kHostConnected, kHostTimedOut, kHostTimedOut}));
  // A duration, no longer the tick count that the scan started at.
  EXPECT_LT(checker_.FindHost(0)->Time, 60'000u);
  EXPECT_EQ(checker_.FindHost(0)->Tries, 1);
}

TEST_F(ScanTest, GoesThroughSocks5ProxiesWithAndWithoutAPassword) {
  const uint16_t open_port = FreeLoopbackPort();
  SystemProgram open("/usr/bin/microsocks -i 127.0.0.1 -p " + std::to_string(open_port));
  const uint16_t guarded_port = FreeLoopbackPort();
  SystemProgram guarded("/usr/bin/microsocks -i 127.0.0.1 -p " + std::to_string(guarded_port) + " -u trader -P s3cret");
  open.WaitForPort(open_port);
  guarded.WaitForPort(guarded_port);
  AddTargets({server_.Port(), refusing_});

  UseProxy(kProxySocks5, open_port);
  EXPECT_EQ(Scan(), (std::vector<uint16_t>{kHostConnected, kHostTimedOut}));
  UseProxy(kProxySocks5, guarded_port, "trader", "s3cret");
  EXPECT_EQ(Scan(), (std::vector<uint16_t>{kHostConnected, kHostTimedOut}));
  UseProxy(kProxySocks5, guarded_port, "trader", "wrong");
  EXPECT_EQ(Scan(), (std::vector<uint16_t>{kHostTimedOut, kHostTimedOut}));
  UseProxy(kProxySocks5, guarded_port);
  EXPECT_EQ(Scan(), (std::vector<uint16_t>{kHostTimedOut, kHostTimedOut}));
}

TEST_F(ScanTest, GoesThroughAnHttpProxyOnlyWhenItOpensTheTunnel) {
  const uint16_t port = FreeLoopbackPort();
  const std::filesystem::path config = "Z:/tmp/quorvel-tinyproxy-" + std::to_string(port) + ".conf";
  WriteFileAtomically(config, "Port " + std::to_string(port) + "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n" +
                                  "MaxClients 100\nLogLevel Critical\n");
  {
    SystemProgram proxy("/usr/bin/tinyproxy -d -c /tmp/quorvel-tinyproxy-" + std::to_string(port) + ".conf");
    proxy.WaitForPort(port);
    AddTargets({server_.Port(), refusing_});
    UseProxy(kProxyHttp, port);
    EXPECT_EQ(Scan(), (std::vector<uint16_t>{kHostConnected, kHostTimedOut}));
  }
  std::filesystem::remove(config);
}

TEST_F(ScanTest, AStopCutsTheChecksShortAndTheirResultsNeverReachTheNextScan) {
  // A proxy that takes the connection and never says a word: only the stop ends these checks.
  ScriptedPeer silent([](uintptr_t connection) { ScriptedPeer::ReadToEnd(connection); });
  UseProxy(kProxySocks5, silent.Port());
  AddTargets({server_.Port(), server_.Port(), server_.Port()});
  const auto all_checking = [&] {
    for (int key = 0; key < checker_.HostCount(); ++key) {
      if (checker_.FindHost(key)->State != kHostChecking) return false;
    }
    return true;
  };

  checker_.StartScan();
  ASSERT_TRUE(PumpMessagesUntil([&] { return all_checking() && silent.Connections() == 3; }));
  checker_.StartScan();
  EXPECT_TRUE(checker_.IsScanning());
  EXPECT_EQ(checker_.FindHost(0)->State, kHostUnchecked);
  ASSERT_TRUE(PumpMessagesUntil([&] { return all_checking() && silent.Connections() == 6; }));

  checker_.StopScan();
  EXPECT_FALSE(checker_.IsScanning());
  PumpMessagesUntil([] { return false; }, 50);
  EXPECT_TRUE(all_checking());
  checker_.ClearHosts();
  EXPECT_EQ(checker_.HostCount(), 0);
}

}  // namespace
}  // namespace quorvel
