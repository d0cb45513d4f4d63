// The ware-file check and the reachability scan against the work they cannot avoid: the check of unchanged files
// costs their hashing and little more, a scan of many silent servers takes as long as one, and stopping a scan takes
// a small part of its time-out.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "bench/bench.h"
#include "connections/files/ware_info.h"
#include "connections/scan/host_check.h"
#include "platform/md5.h"
#include "platform/tcp_socket.h"
#include "platform/win32.h"
#include "support/fake_host.h"
#include "support/loopback.h"
#include "support/portable/temp_dir.h"

#include <ws2tcpip.h>

namespace quorvel::bench {
namespace {

constexpr int kFiles = 200;
constexpr size_t kFileSize = 500 * 1024;

// 200 files of 100 MB in all, listed as the server lists them, so that the check finds every one unchanged. Made on
// first use: the other figures need none of it.
struct WareFolder {
  WareFolder() {
    host.DataPath = dir / "数据";
    std::string list = "[FileList]\r\n";
    std::string content(kFileSize, '\0');
    for (int i = 0; i < kFiles; ++i) {
      for (size_t j = 0; j < content.size(); ++j) content[j] = static_cast<char>(j * 31 + i);
      const std::string name = "Ware" + std::to_string(i) + ".Dat";
      dir.Write("数据/" + name, content);
      list += name + "=" + Md5Digest(content) + "\r\n";
      paths.push_back(dir / ("数据/" + name));
    }
    dir.Write("数据/FileList.ini", list);
    context.Host = &host;
    context.WareParamChannel = &host.Channel("WareParam");
    ware_info = std::make_unique<TFTP_WareInfo>(context);
  }

  TempDir dir;
  FakeHost host;
  TModuleContext context;
  std::vector<std::filesystem::path> paths;
  // The server's answer to the list check is empty: the list is current.
  std::unique_ptr<TFTP_WareInfo> ware_info;
};

WareFolder& Folder() {
  static WareFolder folder;
  return folder;
}

const bool kFileCheck = AddFigure({"filecheck_vs_md5",
                                   [] {
                                     if (!Folder().ware_info->Execute()) std::abort();
                                   },
                                   [] {
                                     for (const auto& path : Folder().paths) {
                                       const std::string digest = Md5DigestOfFile(path);
                                       Consume(digest.data());
                                     }
                                   }});

// A server that never answers: a listener whose queue is full, so that the system drops every further connect.
class SilentServer {
 public:
  SilentServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    listen(listener_, 0);
    int size = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // A queue of no length still holds one connection that nobody accepts.
    filler_.Connect("127.0.0.1", port_, Deadline::After(kScanTimeoutMs));
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer() { closesocket(listener_); }
  uint16_t Port() const { return port_; }

 private:
  SOCKET listener_;
  uint16_t port_ = 0;
  TcpSocket filler_;
};

using Clock = std::chrono::steady_clock;

// A checker of so many silent servers. No "Proxy.ini" lies beside the bench, so the checks go straight.
struct SilentScan {
  explicit SilentScan(int count) : servers(count) {
    for (int i = 0; i < count; ++i) checker.AddHost(i, "127.0.0.1", servers[i].Port());
  }
  bool AllChecking() const {
    for (int key = 0; key < checker.HostCount(); ++key) {
      if (checker.FindHost(key)->State != kHostChecking) return false;
    }
    return true;
  }
  // Seconds until every check has ended.
  double Run() {
    const Clock::time_point start = Clock::now();
    checker.StartScan();
    PumpMessagesUntil([&] { return !checker.IsScanning(); }, 60'000);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  std::vector<SilentServer> servers;
  THostRespondCheck checker;
};

// A few pairs: each run lasts the whole time-out.
constexpr int kScanPairs = 3;

double Median(std::vector<double> values) {
  std::ranges::nth_element(values, values.begin() + values.size() / 2);
  return values[values.size() / 2];
}

const bool kScan = AddFigure({"scan_64_vs_1", {}, {}, [] {
                                SilentScan many(64);
                                SilentScan one(1);
                                std::vector<double> ratios;
                                for (int pair = 0; pair < kScanPairs; ++pair) ratios.push_back(many.Run() / one.Run());
                                return Median(ratios);
                              }});

const bool kScanStop = AddFigure({"scanstop_vs_timeout", {}, {}, [] {
                                    SilentScan many(64);
                                    std::vector<double> ratios;
                                    for (int pair = 0; pair < kScanPairs; ++pair) {
                                      many.checker.StartScan();
                                      PumpMessagesUntil([&] { return many.AllChecking(); }, 60'000);
                                      const Clock::time_point start = Clock::now();
                                      many.checker.StopScan();
                                      const double stop = std::chrono::duration<double>(Clock::now() - start).count();
                                      ratios.push_back(stop / (kScanTimeoutMs / 1000.0));
                                    }
                                    return Median(ratios);
                                  }});

}  // namespace
}  // namespace quorvel::bench
