// The reachability scan: whether a TCP connection to each of a list of servers can be opened, through the proxy of
// "Proxy.ini" when one is set, and how long it took. One thread per server; the results come back to the
// user-interface thread as posted messages, so the entries are only ever written there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/pointer_list.h"
#include "platform/message_window.h"
#include "platform/proxy_settings.h"

namespace quorvel {

// Posted by a scan thread to the checker: the entry's position, and the state or kScanThreadDone. Sent by the checker
// to its owner window: a pointer to a text, and 0.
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

struct THostEntry {
  int32_t Key = 0;
  std::string Host;
  int32_t Port = 0;
  uint16_t State = kHostUnchecked;
  uint16_t Tries = 1;
  // The tick count when the scan started; once a result has come, the milliseconds it took.
  uint32_t Time = 0;
};

class TScanThread;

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
  // Stops the scan before, then starts one thread per entry, all at once.
  void StartScan();
  // Cuts every running check short and waits a little for their threads. Results that they posted never reach a
  // later scan, and a thread that has not ended by then posts nothing more.
  void StopScan();
  void ReportText(const std::string& text);

 private:
  void WndProc(TMessage& message);

  HWND owner_window_ = nullptr;
  std::string last_text_;
  TPointerList<THostEntry> entries_;
  std::optional<TProxySettings> proxy_;
  // A thread shares its object with the checker: the one of them that lets go of it last frees it.
  std::vector<std::shared_ptr<TScanThread>> threads_;
  MessageWindow window_;
};

// The checker of the speed-test window.
class THostRespondCheck : public THostRespondCheckBase {};

}  // namespace quorvel
