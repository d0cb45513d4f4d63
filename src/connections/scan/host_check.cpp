#include "connections/scan/host_check.h"

#include <array>
#include <thread>

#include "platform/proxy_client.h"
#include "platform/system_error.h"

namespace quorvel {

// Checks one entry. It is made on the user-interface thread, which reads "Proxy.ini" for it there, and it ends by
// itself once it has posted its last message.
class TScanThread {
 public:
  TScanThread(THostRespondCheckBase& checker, int32_t index)
      : index_(index), checker_(checker), window_(checker.Handle()), thread_([this] { Run(); }) {}
  TScanThread(const TScanThread&) = delete;
  TScanThread& operator=(const TScanThread&) = delete;
  ~TScanThread() { thread_.join(); }

  // The thread never asks whether it should end: cutting its connection short is what ends it.
  void Terminate() { client_.Abort(); }

 private:
  void Run() noexcept {
    WriteDebugText("SYS TScanThread ThreadID" + std::to_string(GetCurrentThreadId()));
    try {
      if (const THostEntry* entry = checker_.FindHost(index_)) {
        Post(kHostChecking);
        if (client_.Connected()) client_.Disconnect();
        client_.SetHost(entry->Host);
        client_.SetPort(entry->Port);
        if (Connect() && client_.Connected()) Post(kHostConnected);
      }
    } catch (...) {
      Post(kHostUnchecked);
    }
    Post(kScanThreadDone);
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

  void Post(LPARAM state) const { PostMessageW(window_, WM_HOSTCHECK, static_cast<WPARAM>(index_), state); }

  const int32_t index_;
  THostRespondCheckBase& checker_;
  const HWND window_;
  TProxyTCPClient client_;
  // Last, so that the thread starts when everything else is in place.
  std::thread thread_;
};

THostRespondCheckBase::THostRespondCheckBase() : window_([this](TMessage& message) { WndProc(message); }) {}

THostRespondCheckBase::~THostRespondCheckBase() {
  StopScan();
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
    threads_[i] = std::make_unique<TScanThread>(*this, static_cast<int32_t>(i));
  }
}

void THostRespondCheckBase::StopScan() {
  // Every check is cut short first, so that the threads end side by side and the wait is for the slowest alone.
  for (const auto& thread : threads_) {
    if (thread) thread->Terminate();
  }
  for (auto& thread : threads_) thread.reset();
  // The threads have ended, so whatever they posted is in the queue now, and goes with their scan.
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
