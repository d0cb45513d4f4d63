/*
 * Polls for a request file by a thread timer and answers it with lines in the trace. Tick finds
 * the Inspection that belongs to the timer and calls Answer, which takes the request, then walks
 * the process's windows, lists and resources. The timer fires only while its thread dispatches
 * messages, and the answer is made on that same thread.
 */
#include "host/inspection.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <map>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/unique_handle.h"

namespace quorvel {
namespace {

constexpr UINT kIntervalMs = 100;
// Timers of the thread's message loops carry no window, so the one running inspection is found by its timer.
std::map<UINT_PTR, Inspection*> running;

bool OwnWindow(HWND window) {
  // The process stays 0 when the window has gone meanwhile, so such a window does not count as
  // ours.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId();
}

BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int WithChildren(HWND window) {
  // Starts at 1 for the window itself. EnumChildWindows also descends into the children's
  // children, so the whole tree is counted.
  int count = 1;
  EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&count));
  return count;
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM list) {
  if (OwnWindow(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::string WindowText(HWND window) {
  // The extra character is room for the terminating null. The reported length may be more than the
  // text needs, so the string is then cut to what was really copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return FromWide(text);
}

std::string ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return FromWide(name);
}

BOOL CALLBACK CollectLists(HWND window, LPARAM list) {
  const std::string name = ClassName(window);
  if (SameText(name, WC_LISTVIEWA) || SameText(name, "ListBox")) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

std::string ListBoxText(HWND list, int item) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, item, 0);
  // LB_ERR is negative, so a row that no longer exists gives an empty text, as an empty row does.
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()))));
  return FromWide(text);
}

// The buffer takes 511 characters and the null; a longer cell text is cut.
std::string ItemText(HWND list, int item, int column) {
  wchar_t text[512] = {};
  LVITEMW request{};
  request.iSubItem = column;
  request.pszText = text;
  request.cchTextMax = 512;
  SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request));
  return FromWide(text);
}

}  // namespace

int AddressControlRemains(int count) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_INTERNET_CLASSES};
  InitCommonControlsEx(&classes);
  const auto make_and_destroy = [](int controls) {
    // The parent is declared first and so outlives the controls, each of which goes at the end of
    // its own turn of the loop.
    const UniqueWindow parent(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 40, nullptr, nullptr,
                                              GetModuleHandleW(nullptr), nullptr));
    for (int i = 0; i < controls; ++i) {
      const UniqueWindow control(CreateWindowExW(0, WC_IPADDRESSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 150, 22,
                                                 parent.Get(), nullptr, GetModuleHandleW(nullptr), nullptr));
    }
  };
  // What the classes make once, on their first use, is not counted.
  make_and_destroy(1);
  const int before = CountResources().GdiObjects;
  make_and_destroy(count);
  // With 50 objects before and 54 after four controls, the result is 4, one left by each.
  return CountResources().GdiObjects - before;
}

ResourceCounts CountResources() {
  ResourceCounts counts;
  // Every value in the range is tried as a handle; GetObjectType answers 0 for those that name no
  // object.
  for (uintptr_t value = 1; value <= 0xFFFF; ++value) {
    const DWORD kind = GetObjectType(reinterpret_cast<HGDIOBJ>(value));
    if (kind == 0) continue;
    ++counts.GdiObjects;
    // A kind beyond the array still counts in the total, so the kinds may add up to less than
    // GdiObjects.
    if (kind < counts.GdiKinds.size()) ++counts.GdiKinds[kind];
  }
  for (HWND window : TopLevelWindows()) counts.Windows += WithChildren(window);
  // EnumWindows does not report message-only windows, so they are walked separately, each search
  // starting after the window found last.
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    if (OwnWindow(window)) counts.Windows += WithChildren(window);
  }
  const UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  // A failed snapshot is INVALID_HANDLE_VALUE, not null; the thread count then stays 0.
  if (snapshot.Get() != INVALID_HANDLE_VALUE) {
    THREADENTRY32 thread{};
    // Thread32First fails unless the size is set beforehand.
    thread.dwSize = sizeof(thread);
    for (BOOL more = Thread32First(snapshot.Get(), &thread); more; more = Thread32Next(snapshot.Get(), &thread)) {
      // The snapshot holds the threads of the whole system, whatever process it was asked for,
      // hence the comparison.
      if (thread.th32OwnerProcessID == GetCurrentProcessId()) ++counts.Threads;
    }
  }
  return counts;
}

std::vector<std::string> ListLines() {
  std::vector<std::string> lines;
  for (HWND window : TopLevelWindows()) {
    if (!IsWindowVisible(window)) continue;
    std::vector<HWND> lists;
    EnumChildWindows(window, CollectLists, reinterpret_cast<LPARAM>(&lists));
    for (HWND list : lists) {
      if (SameText(ClassName(list), "ListBox")) {
        const int rows = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
          lines.push_back(WindowText(window) + "|" + std::to_string(row) + "|" + ListBoxText(list, row));
        }
        continue;
      }
      const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
      // A list view whose header reports no columns is still read for column 0.
      const int columns = std::max(1, static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)));
      const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < rows; ++row) {
        std::string line = WindowText(window) + "|" + std::to_string(row);
        for (int column = 0; column < columns; ++column) line += "|" + ItemText(list, row, column);
        lines.push_back(line);
      }
    }
  }
  return lines;
}

Inspection::Inspection(std::filesystem::path request, Trace& trace) : request_(std::move(request)), trace_(trace) {
  // Without a window SetTimer ignores the id passed in and returns a new one, which becomes the
  // key in the map. If it returns 0, nothing is registered and the destructor has nothing to undo.
  timer_ = SetTimer(nullptr, 0, kIntervalMs, Tick);
  if (timer_) running[timer_] = this;
}

Inspection::~Inspection() {
  if (!timer_) return;
  KillTimer(nullptr, timer_);
  // KillTimer does not take back a timer message already queued. With the entry erased, a late
  // Tick finds nothing and does not touch the destroyed object.
  running.erase(timer_);
}

void CALLBACK Inspection::Tick(HWND, UINT, UINT_PTR timer, DWORD) {
  const auto found = running.find(timer);
  if (found == running.end()) return;
  try {
    found->second->Answer();
  } catch (...) {
    // A request that cannot be read yet is read at the next tick.
  }
}

void Inspection::Answer() {
  if (!FileExists(request_)) return;
  const std::string asked = Trim(ReadWholeFile(request_));
  std::error_code ignored;
  // The request is removed before the answer is written, so its disappearance does not mean that
  // the answer is complete; the "inspected" line at the end does.
  std::filesystem::remove(request_, ignored);
  if (asked == kAddressControlRequest) {
    // This runs before the counts below, so whatever the controls leave behind is part of the gdi
    // figure.
    trace_.Line("ipaddress", FormatText("remains %s of 4", {std::to_string(AddressControlRemains(4))}));
  }
  for (HWND window : TopLevelWindows()) {
    if (IsWindowVisible(window)) trace_.Line("window", WindowText(window));
  }
  for (const std::string& line : ListLines()) trace_.Line("list", line);
  const ResourceCounts counts = CountResources();
  trace_.Line("resources", FormatText("gdi=%s windows=%s threads=%s",
                                      {std::to_string(counts.GdiObjects), std::to_string(counts.Windows),
                                       std::to_string(counts.Threads)}));
  // Indexed by the value of GetObjectType. Entry 0 has no name, as CountResources skips kind 0.
  static constexpr std::array<const char*, 15> kKinds{"",        "pen",    "brush",     "dc",          "metadc",
                                                      "palette", "font",   "bitmap",    "region",      "metafile",
                                                      "memdc",   "extpen", "enhmetadc", "enhmetafile", "colorspace"};
  std::string kinds;
  for (size_t kind = 1; kind < kKinds.size(); ++kind) {
    // Each piece begins with a blank and Trim takes off the first: three pens and two fonts give
    // "pen=3 font=2".
    if (counts.GdiKinds[kind] > 0) kinds += FormatText(" %s=%s", {kKinds[kind], std::to_string(counts.GdiKinds[kind])});
  }
  trace_.Line("gdi-kinds", Trim(kinds));
  trace_.Line("inspected", asked);
}

}  // namespace quorvel
