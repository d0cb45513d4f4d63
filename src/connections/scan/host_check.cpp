#include "connections/scan/host_check.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/proxy_client.h"
#include "platform/system_error.h"
#include "platform/tcp_socket.h"
#include "platform/worker_thread.h"

namespace quorvel {

// What a scan's threads share with the checker. It is made on the user-interface thread, which reads "Proxy.ini"
// for it there and copies each entry's host and port into it: nothing of the checker is touched from the threads
// but the window that the results are posted to, and that only until the scan is cut.
struct THostRespondCheckBase::TScan {
  struct TTarget {
    std::string Host;
    int32_t Port = 0;
  };

  HWND Window = nullptr;
  TProxySettings Proxy;
  // By position; none where the list has no entry of that key.
  std::vector<std::optional<TTarget>> Targets;
  // The position that the next thread to be free takes.
  std::atomic<size_t> Next = 0;
  // By position: the tick count when its check began, which the thread sets before it tells that it has.
  std::unique_ptr<std::atomic<uint32_t>[]> Began;

  std::mutex Lock;
  bool Terminated = false;
  // The client of each thread's check in progress, so that a stop can cut it short.
  std::vector<TcpClient*> Clients;

  // A thread's work: checks one waiting position after the other until none is left or the scan is cut.
  void Run(size_t thread) noexcept {
    WriteDebugText("SYS TScanThread ThreadID" + std::to_string(GetCurrentThreadId()));
    for (;;) {
      const size_t position = Next.fetch_add(1);
      if (position >= Targets.size()) return;
      if (!Targets[position]) continue;
      Began[position] = GetTickCount();
      if (!Check(thread, position, *Targets[position])) return;
    }
  }

  // One check; false when the scan has been cut.
  bool Check(size_t thread, size_t position, const TTarget& target) noexcept {
    try {
      TProxyTCPClient client(Proxy);
      if (!Hold(thread, &client)) return false;
      const ScopeExit let_go([&] { Hold(thread, nullptr); });
      Post(position, kHostChecking);
      client.SetHost(target.Host);
      client.SetPort(target.Port);
      // Every failure of the way to the server, the proxy's included, counts as a time-out.
      try {
        client.Connect(kScanTimeoutMs);
        if (client.Connected()) Post(position, kHostConnected);
      } catch (...) {
        Post(position, kHostTimedOut);
      }
    } catch (...) {
      Post(position, kHostUnchecked);
    }
    Post(position, kScanThreadDone);
    const std::lock_guard hold(Lock);
    return !Terminated;
  }

  // Puts the client of a check in progress where a stop finds it, or takes it away; false once the scan is cut.
  bool Hold(size_t thread, TcpClient* client) noexcept {
    const std::lock_guard hold(Lock);
    Clients[thread] = client;
    return !Terminated;
  }

  // Nothing is posted once the scan is cut, so that the checker's queue then holds all that it will ever get from
  // this scan. A queue that is full is tried again until there is room.
  void Post(size_t position, LPARAM state) noexcept {
    for (;;) {
      {
        const std::lock_guard hold(Lock);
        if (Terminated || PostMessageW(Window, WM_HOSTCHECK, static_cast<WPARAM>(position), state)) return;
      }
      Sleep(20);
    }
  }

  // The threads never ask whether they should end: cutting their connections short is what ends them.
  void Terminate() noexcept {
    const std::lock_guard hold(Lock);
    Terminated = true;
    for (TcpClient* client : Clients) {
      if (client) client->Abort();
    }
  }
};

THostRespondCheckBase::THostRespondCheckBase() : window_([this](TMessage& message) { WndProc(message); }) {}

THostRespondCheckBase::~THostRespondCheckBase() {
  try {
    StopScan();
  } catch (...) {
    // Nothing of a stop that fails is worth more than the end of its checker.
  }
}

bool THostRespondCheckBase::AddHost(int32_t key, std::string host, int32_t port) {
  if (IndexOfKey(key) >= 0) {
    ReportText("该主机地址已经存在");
    return false;
  }
  entries_.push_back(std::make_unique<THostEntry>(THostEntry{.Key = key, .Host = std::move(host), .Port = port}));
  positions_.emplace(key, static_cast<int>(entries_.size()) - 1);
  return true;
}

void THostRespondCheckBase::ClearHosts() {
  StopScan();
  entries_.clear();
  positions_.clear();
}

int THostRespondCheckBase::IndexOfKey(int32_t key) const {
  // Keys are unique, so the one position of a key is also its first.
  const auto found = positions_.find(key);
  return found == positions_.end() ? -1 : found->second;
}

THostEntry* THostRespondCheckBase::FindHost(int32_t key) const {
  const int index = IndexOfKey(key);
  return index < 0 ? nullptr : entries_[index].get();
}

std::string THostRespondCheckBase::StateText(uint16_t state) {
  constexpr std::array<const char*, 5> kTexts{"未检测", "检测中", "连接成功", "检测超时", "检测中断"};
  return state < kTexts.size() ? kTexts[state] : "未知";
}

bool THostRespondCheckBase::IsScanning() const {
  return owed_count_ > 0;
}

UniqueKernelHandle THostRespondCheckBase::StartThread(std::function<void()> job) {
  return StartWorkerThread(std::move(job));
}

void THostRespondCheckBase::StartScan() {
  StopScan();
  start_failure_.clear();
  if (entries_.empty()) return;
  auto scan = std::make_shared<TScan>();
  scan->Window = Handle();
  if (proxy_) {
    scan->Proxy = *proxy_;
  } else {
    // What each client of the scan would read: the file is read once for all of them.
    LoadProxySettings(kProxyFileName);
    scan->Proxy = ProxySettings;
  }
  scan->Targets.resize(entries_.size());
  scan->Began = std::make_unique<std::atomic<uint32_t>[]>(entries_.size());
  std::vector<bool> owed(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    THostEntry* entry = FindHost(static_cast<int32_t>(i));
    if (!entry) continue;
    entry->State = kHostUnchecked;
    entry->Tries = 1;
    entry->Time = GetTickCount();
    scan->Targets[i] = TScan::TTarget{entry->Host, entry->Port};
    owed[i] = true;
  }
  const size_t count = static_cast<size_t>(std::count(owed.begin(), owed.end(), true));
  const size_t wanted = std::min(count, static_cast<size_t>(kScanThreads));
  scan->Clients.resize(wanted);
  for (size_t thread = 0; thread < wanted; ++thread) {
    try {
      threads_.push_back(StartThread([scan, thread] { scan->Run(thread); }));
    } catch (const std::exception& error) {
      start_failure_ = threads_.empty() ? FormatText("无法启动检测线程,服务器未检测: %s", {error.what()})
                                        : FormatText("只启动了%s个检测线程,其余服务器依次等候检测: %s",
                                                     {std::to_string(threads_.size()), error.what()});
      break;
    }
  }
  // Without a thread nobody checks the entries, which stay unchecked, and the scan is over.
  if (!threads_.empty()) {
    scan_ = std::move(scan);
    owed_ = std::move(owed);
    owed_count_ = count;
  }
  if (!start_failure_.empty()) ReportText(start_failure_);
}

void THostRespondCheckBase::StopScan() {
  // Every check is cut short first, so that the threads end side by side and the wait is for the slowest alone.
  if (scan_) scan_->Terminate();
  const Deadline deadline = Deadline::After(static_cast<int32_t>(kScanStopWaitMs));
  for (const UniqueKernelHandle& thread : threads_) WaitForSingleObject(thread.Get(), deadline.Remaining());
  threads_.clear();
  scan_.reset();
  owed_.clear();
  owed_count_ = 0;
  // The threads post nothing since they were cut, so whatever they posted is in the queue now, and goes with their
  // scan.
  MSG stale;
  while (PeekMessageW(&stale, Handle(), WM_HOSTCHECK, WM_HOSTCHECK, PM_REMOVE)) {
  }
}

void THostRespondCheckBase::ReportText(const std::string& text) {
  last_text_ = text;
  if (owner_window_) SendMessageW(owner_window_, WM_HOSTCHECK, reinterpret_cast<WPARAM>(&last_text_), 0);
}

void THostRespondCheckBase::EndScanOf(size_t position) {
  if (position >= owed_.size() || !owed_[position]) return;
  owed_[position] = false;
  if (--owed_count_ > 0) return;
  // The last check has ended: the threads end by themselves, having found nothing more to take.
  threads_.clear();
  scan_.reset();
}

void THostRespondCheckBase::WndProc(TMessage& message) {
  if (message.Msg != WM_HOSTCHECK) return;
  const size_t position = message.WParam;
  if (message.LParam == kScanThreadDone) {
    EndScanOf(position);
    return;
  }
  if (position >= entries_.size()) return;
  THostEntry& entry = *entries_[position];
  entry.Tries = 1;
  // A check that waited its turn takes its time from when it began, not from the start of the scan.
  if (message.LParam == kHostChecking) {
    if (scan_) entry.Time = scan_->Began[position];
  } else {
    entry.Time = GetTickCount() - entry.Time;
  }
  entry.State = static_cast<uint16_t>(message.LParam);
}

}  // namespace quorvel
