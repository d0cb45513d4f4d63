// Measures how long a program's window takes to answer: it finds the top-level window of a class, sends it WM_NULL
// every 200 ms and prints one line per message: "sent" before it, then "answered MS EXCUSED" or "silent MS EXCUSED"
// (no answer within a minute, or the window went while it waited). It prints "gone" and ends once the window is no
// more.
//
// On a desktop without a window manager, hiding or closing a top-level window (a popup too) holds its thread for
// about 2 s in any program, whatever the program does. So a watcher notes when a top-level window of the program
// stops being visible, and EXCUSED is the part of the wait, in milliseconds, that lay within such a hold.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"

#include <shellapi.h>

namespace {

constexpr DWORD kPace = 200;
constexpr UINT kPatience = 60'000;
// How long a hold after a window went is put down to the desktop: its 2 s and room for a loaded machine.
constexpr double kDesktopHold = 2500;
constexpr DWORD kWatchPace = 5;

double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void Say(const char* line) {
  std::fputs(line, stdout);
  std::fflush(stdout);
}

// Notes the moments at which a visible top-level window of one process stops being visible. It looks every few
// milliseconds: the system tells another process of no hide as it happens.
class HideWatcher {
 public:
  explicit HideWatcher(DWORD process) : process_(process), thread_([this] { Run(); }) {}
  ~HideWatcher() {
    stop_ = true;
    thread_.join();
  }
  HideWatcher(const HideWatcher&) = delete;
  HideWatcher& operator=(const HideWatcher&) = delete;

  // How much of the span from `from` to `to` lay within the desktop's hold after a window went.
  double Excused(double from, double to) {
    std::lock_guard lock(mutex_);
    double excused = 0;
    double covered_to = from;
    for (const double hidden : hidden_at_) {
      const double start = std::max(hidden, covered_to);
      const double end = std::min(hidden + kDesktopHold, to);
      if (end > start) {
        excused += end - start;
        covered_to = end;
      }
    }
    return excused;
  }

 private:
  struct Search {
    DWORD process;
    std::set<HWND> found;
  };

  static BOOL CALLBACK Collect(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process && IsWindowVisible(window)) search.found.insert(window);
    return TRUE;
  }

  std::set<HWND> Visible() const {
    Search search{process_, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  void Run() {
    std::set<HWND> last = Visible();
    while (!stop_) {
      const double looked = Now();
      Sleep(kWatchPace);
      std::set<HWND> now = Visible();
      if (std::any_of(last.begin(), last.end(), [&](HWND window) { return !now.contains(window); })) {
        std::lock_guard lock(mutex_);
        // It went at some moment since the last look.
        hidden_at_.push_back(looked);
      }
      last = std::move(now);
    }
  }

  DWORD process_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<double> hidden_at_;
  std::thread thread_;
};

}  // namespace

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) {
    std::fputs("usage: window_pinger WINDOW-CLASS\n", stderr);
    return 2;
  }
  const std::wstring window_class = arguments[1];
  LocalFree(arguments);

  HWND window = nullptr;
  // Until the window comes, it looks every 50 ms; a window that never comes is for the caller to give up on.
  while (window == nullptr) {
    window = FindWindowW(window_class.c_str(), nullptr);
    if (window == nullptr) Sleep(50);
  }
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  HideWatcher watcher(process);
  Say("found\n");
  while (IsWindow(window)) {
    Say("sent\n");
    const double sent = Now();
    DWORD_PTR result = 0;
    const LRESULT ok = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &result);
    const double answered = Now();
    char line[80];
    std::snprintf(line, sizeof(line), "%s %.1f %.1f\n", ok != 0 ? "answered" : "silent", answered - sent,
                  watcher.Excused(sent, answered));
    Say(line);
    Sleep(kPace);
  }
  Say("gone\n");
  return 0;
}
