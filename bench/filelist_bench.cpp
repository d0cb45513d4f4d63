// The login's work on a long ware-file list, as the user-interface thread feels it: the longest single time that its
// window does not answer while the file check finds every listed file current, the news read their table at the end
// of the login and the auction data its table at the first ware. A list ten times as long must not hold the thread
// longer, since what grows with the list runs beside it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/encoding.h"
#include "base/files.h"
#include "bench/bench.h"
#include "connections/files/ware_info.h"
#include "connections/market/market_jj.h"
#include "connections/news/system_news.h"
#include "formats/packet_types.h"
#include "platform/md5.h"
#include "platform/message_window.h"
#include "support/fake_host.h"
#include "support/portable/data_blocks.h"
#include "support/portable/temp_dir.h"

namespace quorvel::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Asks a window of this thread to answer, again and again from a thread of its own, and keeps the longest wait.
class Pinger {
 public:
  Pinger() : window_([](TMessage&) {}), thread_([this] { Run(); }) {}
  Pinger(const Pinger&) = delete;
  Pinger& operator=(const Pinger&) = delete;
  ~Pinger() { Stop(); }
  // The longest wait, the one still waiting included.
  double Stop() {
    stop_ = true;
    // The thread's last question needs this thread's answer.
    while (!ended_) ProcessPendingMessagesOnce();
    if (thread_.joinable()) thread_.join();
    return longest_;
  }

 private:
  static void ProcessPendingMessagesOnce() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  void Run() {
    while (!stop_) {
      const Clock::time_point start = Clock::now();
      DWORD_PTR result = 0;
      SendMessageTimeoutW(window_.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 60'000, &result);
      longest_ = std::max(longest_.load(), std::chrono::duration<double>(Clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ended_ = true;
  }

  MessageWindow window_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> ended_ = false;
  std::atomic<double> longest_ = 0;
  std::thread thread_;
};

// Written plainly: the safe way of the module forces each file to the disk, which takes long for thousands.
void Put(const std::filesystem::path& path, const std::string& content) {
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) std::abort();
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  if (std::fclose(file) != 0 || !written) std::abort();
}

// A data directory of so many current files: small tables of their own, and the two that the news and the auction
// data look up, listed last.
struct LongList {
  explicit LongList(int count) {
    host.DataPath = dir / "数据";
    host.AppPath = dir / "主机";
    EnsureDirectory(host.DataPath);
    EnsureDirectory(host.AppPath);
    // No news are fetched: only their table is read.
    dir.Write("主机/Config.ini", "[NEWS]\r\nTimeFlag=0\r\n");
    std::string list = "[FileList]\r\n";
    const auto add = [&](const std::string& name, const std::string& content) {
      Put(host.DataPath / PathFromText(name), content);
      list += name + "=" + Md5Digest(content) + "\r\n";
    };
    for (int i = 0; i < count; ++i) {
      const std::string id = std::to_string(i);
      add("W" + id + ".Dat", DatFile({DataBlock("TB_W" + id, {{"ID", 1, 10}, {"NAME", 1, 20}}, {{id, "品种" + id}})}));
    }
    add("JJWare.Dat", DatFile({DataBlock("TB_JJ_WARE", WareColumns(),
                                         {{"W1", "8001", "白银", "01", "500", "5210", "10", "5", "1", "上海库",
                                           "2026-01-05", "B1", "L1"}})}));
    add("Config.Dat", DatFile({DataBlock("TB_WH_COMDBCONFIG", {{"CFGID", 3}, {"CFGCODE", 1, 60}},
                                         {{"4024", "http://127.0.0.1:1/"}})}));
    Put(host.DataPath / "FileList.ini", list);
  }

  // The longest hold of the thread in one login's reading of the files.
  double LongestHold() {
    // Each login starts from nothing read, as a new start of the host does.
    TModuleContext fresh;
    fresh.Host = &host;
    fresh.WareParamChannel = &host.Channel("WareParam");
    fresh.MarketChannel = &host.Channel("Market");
    TFTP_WareInfo ware_info(fresh);
    TSystem_News news(fresh, [](TSystem_News&) { return nullptr; });
    TMarket_JJ jj(fresh);
    TSocketPacket packet;
    packet.Init(0, PT_JJ_WARE);
    packet.SetBodyText("W1|5.6|3|5.8|5.5|2|8001|4|90\x06");
    Pinger pinger;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ware_info.Execute()) std::abort();
    SendMessageW(news.GetHandle(), HM_LOGIN_DONE, 0, 0);
    jj.OnPacket(packet);
    if (news.RootNode() != "http://127.0.0.1:1/" || packet.GetBodyText().find("白银") == std::string::npos)
      std::abort();
    return pinger.Stop();
  }

  TempDir dir;
  FakeHost host;
};

const bool kFileList = AddFigure({"filelist_hold_10000_vs_1000", {}, {}, [] {
                                    LongList many(10'000);
                                    LongList few(1'000);
                                    std::vector<double> ratios;
                                    for (int pair = 0; pair < 3; ++pair) {
                                      ratios.push_back(many.LongestHold() / few.LongestHold());
                                    }
                                    std::ranges::nth_element(ratios, ratios.begin() + 1);
                                    return ratios[1];
                                  }});

}  // namespace
}  // namespace quorvel::bench
