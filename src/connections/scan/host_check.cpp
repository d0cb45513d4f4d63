#include "connections/scan/host_check.h"

#include <array>
#include <mutex>
#include <thread>

#include "platform/proxy_client.h"
#include "platform/system_error.h"
#include "platform/tcp_socket.h"
#include "platform/unique_handle.h"

namespace quorvel {

// Checks one entry. It is made on the user-interface thread, which reads "Proxy.ini" for it there, takes the
// entry's host and port with it, and ends by itself once it has posted its last message: nothing of the checker is
// touched from the thread but the window that the results are posted to, and that only until the check is cut.
class TScanThread {
 public:
  TScanThread(HWND window, int32_t index, const THostEntry& entry, const std::optional<TProxySettings>& proxy)
      : index_(index),
        window_(window),
        host_(entry.Host),
        port_(entry.Port),
        ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!ended_) ThrowSystemError("CreateEvent");
    if (proxy) client_.ApplyProxySettings(&*proxy);
  }
  TScanThread(const TScanThread&) = delete;
  TScanThread& operator=(const TScanThread&) = delete;

  // The thread keeps the object alive until it has ended.
  static void Start(const std::shared_ptr<TScanThread>& thread) {
    std::thread([thread] { thread->Run(); }).detach();
  }

  // The thread never asks whether it should end: cutting its connection short is what ends it. From here on it posts
  // nothing, so that the checker's queue holds all that it will ever get from this check.
  void Terminate() {
    {
      const std::lock_guard hold(lock_);
      terminated_ = true;
    }
    client_.Abort();
  }

  // Whether the thread ended within the time.
  bool WaitFor(DWORD milliseconds) const { return WaitForSingleObject(ended_.Get(), milliseconds) == WAIT_OBJECT_0; }

 private:
  void Run() noexcept {
    try {
      WriteDebugText("SYS TScanThread ThreadID" + std::to_string(GetCurrentThreadId()));
      Post(kHostChecking);
      if (client_.Connected()) client_.Disconnect();
      client_.SetHost(host_);
      client_.SetPort(port_);
      if (Connect() && client_.Connected()) Post(kHostConnected);
    } catch (...) {
      Post(kHostUnchecked);
    }
    Post(kScanThreadDone);
    // The connection closes as the check ends, whoever frees the object.
    client_.Disconnect();
    SetEvent(ended_.Get());
  }

  // Every failure of the way to the server, the proxy's included, counts as a time-out.
  bool Connect() {
    try {
      client_.Connect(kScanTimeoutMs);
      return true;
    } catch (...) {
      Post(kHostTimedOut);
      return false;
    }
  }

  void Post(LPARAM state) noexcept {
    const std::lock_guard hold(lock_);
    if (!terminated_) PostMessageW(window_, WM_HOSTCHECK, static_cast<WPARAM>(index_), state);
  }

  const int32_t index_;
  const HWND window_;
  const std::string host_;
  const int32_t port_;
  TProxyTCPClient client_;
  std::mutex lock_;
  bool terminated_ = false;
  const UniqueKernelHandle ended_;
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
  return true;
}

void THostRespondCheckBase::ClearHosts() {
  StopScan();
  entries_.clear();
}

int THostRespondCheckBase::IndexOfKey(int32_t key) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->Key == key) return static_cast<int>(i);
  }
  return -1;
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
  for (const auto& thread : threads_) {
    if (thread) return true;
  }
  return false;
}

void THostRespondCheckBase::StartScan() {
  StopScan();
  if (entries_.empty()) return;
  threads_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    THostEntry* entry = FindHost(static_cast<int32_t>(i));
    if (!entry) continue;
    entry->State = kHostUnchecked;
    entry->Tries = 1;
    entry->Time = GetTickCount();
    auto thread = std::make_shared<TScanThread>(Handle(), static_cast<int32_t>(i), *entry, proxy_);
    // A slot is set only for a thread that runs, so that a failed start never leaves the scan running for good.
    TScanThread::Start(thread);
    threads_[i] = std::move(thread);
  }
}

void THostRespondCheckBase::StopScan() {
  // Every check is cut short first, so that the threads end side by side and the wait is for the slowest alone.
  for (const auto& thread : threads_) {
    if (thread) thread->Terminate();
  }
  const Deadline deadline = Deadline::After(static_cast<int32_t>(kScanStopWaitMs));
  for (auto& thread : threads_) {
    if (thread) thread->WaitFor(deadline.Remaining());
    thread.reset();
  }
  threads_.clear();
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

void THostRespondCheckBase::WndProc(TMessage& message) {
  if (message.Msg != WM_HOSTCHECK) return;
  const size_t position = message.WParam;
  if (message.LParam == kScanThreadDone) {
    if (position < threads_.size()) threads_[position].reset();
    return;
  }
  if (position >= entries_.size()) return;
  THostEntry& entry = *entries_[position];
  entry.Tries = 1;
  if (message.LParam != kHostChecking) entry.Time = GetTickCount() - entry.Time;
  entry.State = static_cast<uint16_t>(message.LParam);
}

}  // namespace quorvel
