// What a test can ask of the running host without touching its windows: how many GDI objects, windows and threads
// the process holds, which windows are up, and what their lists show. The host answers a request file (the
// --inspect option) with lines in its trace.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/trace.h"

namespace quorvel {

struct ResourceCounts {
  int GdiObjects = 0;
  // By the kind that GetObjectType names (OBJ_PEN = 1 to OBJ_COLORSPACE = 14), so that a count that grows tells
  // what grows.
  std::array<int, 15> GdiKinds{};
  // Every window of the process: top-level, child and message-only.
  int Windows = 0;
  int Threads = 0;
};

// The system's own count of GDI and user objects is not to be relied on, so the objects are counted one by one:
// every GDI handle value that names a live object, and every window whose thread is one of ours.
ResourceCounts CountResources();

// How many GDI objects the system's address control keeps of `count` made and destroyed: the platform may keep
// one of its own per control, which the counts of a window that holds one then include.
int AddressControlRemains(int count);
inline constexpr std::string_view kAddressControlRequest = "ipaddress";

// "title|row|column 0|column 1|..." for each row of each list view in a visible top-level window of the process, and
// "title|row|text" for each line of each list box.
std::vector<std::string> ListLines();

// Looks for the request file every 100 ms from the thread's message loops, modal ones included. When it has come,
// the trace gets "window TITLE" for each visible top-level window, "list ..." for each list row, "resources
// gdi=G windows=W threads=T", "gdi-kinds KIND=N ..." for the kinds that have any, and "inspected TEXT" with what the
// file held; then the file goes. A file that holds "ipaddress" also gets "ipaddress remains N of 4" first.
class Inspection {
 public:
  Inspection(std::filesystem::path request, Trace& trace);
  Inspection(const Inspection&) = delete;
  Inspection& operator=(const Inspection&) = delete;
  ~Inspection();

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD);
  void Answer();

  std::filesystem::path request_;
  Trace& trace_;
  UINT_PTR timer_ = 0;
};

}  // namespace quorvel
