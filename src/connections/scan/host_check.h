// The reachability scan: whether a TCP connection to each of a list of servers can be opened, through the proxy of
// "Proxy.ini" when one is set, and how long it took. A bounded number of threads check the servers side by side, each
// taking the next server that waits as it is done with one; the results come back to the user-interface thread as
// posted messages, so the entries are only ever written there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/pointer_list.h"
#include "platform/message_window.h"
#include "platform/proxy_settings.h"
#include "platform/unique_handle.h"

namespace quorvel {

// Posted by a scan thread to the checker: the entry's position, and the state or kScanThreadDone once that entry's
// check has ended. Sent by the checker to its owner window: a pointer to a text, and 0.
inline constexpr UINT WM_HOSTCHECK = WM_USER + 100;

enum HostState : uint16_t {
  kHostUnchecked = 0,
  kHostChecking = 1,
  kHostConnected = 2,
  kHostTimedOut = 3,
  kHostInterrupted = 4,
};
inline constexpr LPARAM kScanThreadDone = 5;
inline constexpr int32_t kScanTimeoutMs = 5000;
// How long a stop waits, in all, for the checks that it cut short to end. One that is still on its way then (a name
// that the system is still resolving) ends by itself later, and tells nobody.
inline constexpr DWORD kScanStopWaitMs = 500;
// How many checks run at once. Each holds a thread, and a thread costs about a megabyte, so a list of thousands of
// servers would otherwise take the host's memory and then its threads; the servers beyond wait their turn.
inline constexpr int kScanThreads = 128;

struct THostEntry {
  int32_t Key = 0;
  std::string Host;
  int32_t Port = 0;
  uint16_t State = kHostUnchecked;
  uint16_t Tries = 1;
  // The tick count when the scan started, then when its check began; once a result has come, the milliseconds it
  // took.
  uint32_t Time = 0;
};

class THostRespondCheckBase {
 public:
  THostRespondCheckBase();
  THostRespondCheckBase(const THostRespondCheckBase&) = delete;
  THostRespondCheckBase& operator=(const THostRespondCheckBase&) = delete;
  virtual ~THostRespondCheckBase();

  HWND OwnerWindow() const { return owner_window_; }
  void SetOwnerWindow(HWND window) { owner_window_ = window; }
  HWND Handle() const { return window_.Handle(); }
  const std::string& LastText() const { return last_text_; }

  // Keys must be 0, 1, 2, ... in the order of adding: a scan thread finds its entry by its position as a key.
  bool AddHost(int32_t key, std::string host, int32_t port);
  void ClearHosts();
  int HostCount() const { return static_cast<int>(entries_.size()); }
  int IndexOfKey(int32_t key) const;
  THostEntry* FindHost(int32_t key) const;
  static std::string StateText(uint16_t state);

  bool IsScanning() const;
  // The proxy that the checks go by in place of what "Proxy.ini" holds, as a page shows it that could not be stored.
  void SetProxySettings(const TProxySettings& settings) { proxy_ = settings; }
  // Stops the scan before, then checks every entry, kScanThreads at a time. A thread that cannot be started is told
  // (StartFailure), and the scan goes on with those that did start.
  void StartScan();
  // Cuts every running check short and waits a little for their threads. Results that they posted never reach a
  // later scan, and a thread that has not ended by then posts nothing more.
  void StopScan();
  void ReportText(const std::string& text);
  // Why the last scan has fewer threads than it asked for, in words; empty when each one started.
  const std::string& StartFailure() const { return start_failure_; }

 protected:
  // Starts one of the scan's threads, or throws an Error that says why it cannot.
  virtual UniqueKernelHandle StartThread(std::function<void()> job);

 private:
  struct TScan;

  void WndProc(TMessage& message);
  void EndScanOf(size_t position);

  HWND owner_window_ = nullptr;
  std::string last_text_;
  TPointerList<THostEntry> entries_;
  // The position of each key, so that a long list is not searched from its start for every entry.
  std::unordered_map<int32_t, int> positions_;
  std::optional<TProxySettings> proxy_;
  // What the scan's threads share with the checker: the one of them that lets go of it last frees it.
  std::shared_ptr<TScan> scan_;
  std::vector<UniqueKernelHandle> threads_;
  // One slot an entry, set while its check is owed: from the start of the scan until the check has ended.
  std::vector<bool> owed_;
  size_t owed_count_ = 0;
  std::string start_failure_;
  MessageWindow window_;
};

// The checker of the speed-test window.
class THostRespondCheck : public THostRespondCheckBase {};

}  // namespace quorvel
