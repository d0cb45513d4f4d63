#include "connections/scan/host_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "base/files.h"
#include "base/ini_file.h"
#include "platform/proxy_settings.h"
#include "platform/this_module.h"
#include "support/loopback.h"

namespace quorvel {
namespace {

// The checkers are given their proxy settings, as the speed-test window gives them the page: "Proxy.ini" beside the
// test programs belongs to the tests that read and write it, which may run at the same time.
class ScanTest : public testing::Test {
 protected:
  ScanTest() { checker_.SetProxySettings({}); }

  void UseProxy(uint8_t kind, uint16_t port, const std::string& user = {}, const std::string& password = {}) {
    checker_.SetProxySettings({.UseSocks = true,
                               .SocksType = kind,
                               .SocksHost = "127.0.0.1",
                               .SocksPort = port,
                               .SocksAuth = !user.empty(),
                               .SocksUsername = user,
                               .SocksPassword = password});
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

// A listener that accepts nobody: the system completes connections into its queue, which is longer than any scan
// here, and then they wait. As a proxy it is one that never answers.
class QuietListener {
 public:
  QuietListener() : socket_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    listen(socket_, SOMAXCONN);
    int size = sizeof(address);
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  QuietListener(const QuietListener&) = delete;
  QuietListener& operator=(const QuietListener&) = delete;
  ~QuietListener() { closesocket(socket_); }
  uint16_t Port() const { return port_; }

 private:
  SOCKET socket_;
  uint16_t port_ = 0;
};

// A checker whose threads can be refused after so many, as a system out of threads or memory refuses them.
class TLimitedChecker : public THostRespondCheckBase {
 public:
  explicit TLimitedChecker(int allowed = 1'000'000) : allowed_(allowed) {}
  int Started() const { return started_; }

 protected:
  UniqueKernelHandle StartThread(std::function<void()> job) override {
    if (started_ == allowed_) throw Error("CreateThread: 存储空间不足，无法处理此命令。");
    ++started_;
    return THostRespondCheckBase::StartThread(std::move(job));
  }

 private:
  const int allowed_;
  int started_ = 0;
};

class BoundedScanTest : public ScanTest {
 protected:
  static int Count(const THostRespondCheckBase& checker, uint16_t state) {
    int count = 0;
    for (int key = 0; key < checker.HostCount(); ++key) count += checker.FindHost(key)->State == state;
    return count;
  }
};

TEST_F(BoundedScanTest, AListLongerThanTheBoundIsCheckedWholeByThatManyThreads) {
  // Every other server takes the connection (into a queue that nobody accepts from), the others refuse it.
  QuietListener taking;
  constexpr int kServers = 2'000;
  TLimitedChecker checker;
  checker.SetProxySettings({});
  for (int key = 0; key < kServers; ++key) checker.AddHost(key, "127.0.0.1", key % 2 ? refusing_ : taking.Port());
  checker.StartScan();
  ASSERT_TRUE(PumpMessagesUntil([&] { return !checker.IsScanning(); }, 120'000));
  EXPECT_EQ(checker.Started(), kScanThreads);
  for (int key = 0; key < kServers; ++key) {
    const THostEntry& entry = *checker.FindHost(key);
    ASSERT_EQ(entry.State, key % 2 ? kHostTimedOut : kHostConnected) << "server " << key;
    // A time of its own check, not of its wait for a thread.
    EXPECT_LT(entry.Time, 60'000u) << "server " << key;
  }
}

TEST_F(BoundedScanTest, NoMoreChecksRunAtOnceThanTheBoundAndAStopCutsThemAll) {
  // A proxy that takes the connection and never says a word: each check waits for its whole time.
  QuietListener silent;
  checker_.SetProxySettings(
      {.UseSocks = true, .SocksType = kProxySocks5, .SocksHost = "127.0.0.1", .SocksPort = silent.Port()});
  constexpr int kServers = 3 * kScanThreads;
  for (int key = 0; key < kServers; ++key) checker_.AddHost(key, "127.0.0.1", server_.Port());
  checker_.StartScan();
  int most = 0;
  ASSERT_TRUE(PumpMessagesUntil([&] {
    most = std::max(most, Count(checker_, kHostChecking));
    return most == kScanThreads;
  }));
  // The rest wait their turn, unchecked, for as long as the first checks wait.
  PumpMessagesUntil(
      [&] {
        most = std::max(most, Count(checker_, kHostChecking));
        return false;
      },
      300);
  EXPECT_EQ(most, kScanThreads);
  EXPECT_EQ(Count(checker_, kHostUnchecked), kServers - kScanThreads);

  const uint64_t start = GetTickCount64();
  checker_.StopScan();
  EXPECT_LT(GetTickCount64() - start, 2'000u);
  EXPECT_FALSE(checker_.IsScanning());
  PumpMessagesUntil([] { return false; }, 100);
  EXPECT_EQ(Count(checker_, kHostChecking), kScanThreads);
}

TEST_F(BoundedScanTest, AThreadThatCannotStartIsToldAndTheOthersCheckEveryServer) {
  std::string told;
  MessageWindow owner([&](TMessage& message) {
    if (message.Msg == WM_HOSTCHECK) told = *reinterpret_cast<const std::string*>(message.WParam);
  });
  constexpr int kServers = 300;
  {
    TLimitedChecker checker(3);
    checker.SetProxySettings({});
    checker.SetOwnerWindow(owner.Handle());
    for (int key = 0; key < kServers; ++key) checker.AddHost(key, "127.0.0.1", refusing_);
    checker.StartScan();
    EXPECT_EQ(checker.StartFailure(),
              "只启动了3个检测线程,其余服务器依次等候检测: CreateThread: 存储空间不足，无法处理此命令。");
    EXPECT_EQ(told, checker.StartFailure());
    ASSERT_TRUE(PumpMessagesUntil([&] { return !checker.IsScanning(); }, 120'000));
    EXPECT_EQ(Count(checker, kHostTimedOut), kServers);
  }
  // None at all: the servers stay unchecked, and the scan is over at once.
  TLimitedChecker checker(0);
  checker.SetProxySettings({});
  checker.SetOwnerWindow(owner.Handle());
  for (int key = 0; key < kServers; ++key) checker.AddHost(key, "127.0.0.1", refusing_);
  checker.StartScan();
  EXPECT_EQ(told, "无法启动检测线程,服务器未检测: CreateThread: 存储空间不足，无法处理此命令。");
  EXPECT_FALSE(checker.IsScanning());
  EXPECT_EQ(Count(checker, kHostUnchecked), kServers);
  // The next scan that starts its threads has no failure to tell.
  checker_.AddHost(0, "127.0.0.1", refusing_);
  EXPECT_EQ(Scan(), std::vector<uint16_t>{kHostTimedOut});
  EXPECT_EQ(checker_.StartFailure(), "");
}

}  // namespace
}  // namespace quorvel
