/*
 * Checks the resource counts and the answer to a request file against real windows, GDI objects
 * and threads. The first test compares counts before, during and after a scope that owns a known
 * number of each. The second builds a form with two lists, writes the request file and waits for
 * the trace to hold the answer, which it then searches line by line.
 */
#include "host/inspection.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/files.h"
#include "support/desktop.h"
#include "support/portable/temp_dir.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"

namespace quorvel {
namespace {

UniqueWindow Popup() {
  return UniqueWindow(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
}

TEST(Inspection, CountsEachGdiObjectWindowAndThreadThatComesAndGoes) {
  // The system adds a window of its own to a thread's first top-level one; it is there before counting starts.
  const UniqueWindow first = Popup();
  const ResourceCounts before = CountResources();
  {
    const UniqueGdiObject brush(CreateSolidBrush(0x123456));
    const UniqueWindow window = Popup();
    // A child and a message-only window count as well as the popup, which makes the three expected
    // below.
    const UniqueWindow child(
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, window.Get(), nullptr, nullptr, nullptr));
    const UniqueWindow message_only(
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    // The event holds the thread in its wait while the counts are taken. It is set and the thread
    // joined before any check, as destroying a thread that is still joinable ends the program.
    const UniqueKernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread waiting([&] { WaitForSingleObject(release.Get(), INFINITE); });
    const ResourceCounts during = CountResources();
    SetEvent(release.Get());
    waiting.join();
    EXPECT_EQ(during.GdiObjects, before.GdiObjects + 1);
    EXPECT_EQ(during.Windows, before.Windows + 3);
    EXPECT_EQ(during.Threads, before.Threads + 1);
  }
  // An ended thread may stay listed until the system has let it go.
  EXPECT_TRUE(WaitFor([&] { return CountResources().Threads == before.Threads; }));
  const ResourceCounts after = CountResources();
  EXPECT_EQ(after.GdiObjects, before.GdiObjects);
  EXPECT_EQ(after.Windows, before.Windows);
}

TEST(Inspection, AnswersTheRequestFileWithTheWindowsTheirListsAndTheCounts) {
  const TempDir directory;
  TForm form(nullptr);
  form.SetCaption("名单");
  form.SetBounds(10, 10, 300, 200);
  auto& list = Make<TListView>(form);
  list.SetParent(&form);
  list.SetBounds(0, 0, 280, 180);
  list.AddColumn("", 100);
  list.AddColumn("", 100);
  list.AddItem({"交易商编号", {"8888"}, -1});
  list.AddItem({"资金安全率", {"50%"}, -1});
  // A list box's lines hold bars of their own, which come through as they are.
  const UniqueWindow box(CreateWindowExW(0, L"ListBox", L"", WS_CHILD | WS_VISIBLE, 0, 180, 280, 20, form.Handle(),
                                         nullptr, nullptr, nullptr));
  SendMessageW(box.Get(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"||JJ0001|5210|"));
  form.Show();
  Settle();

  std::vector<std::string> lines;
  {
    Trace trace(directory / "trace.txt");
    // Declared after the trace it writes to, so it is destroyed first. The block closes both
    // before the file is read for the checks.
    const Inspection inspection(directory / "ask", trace);
    // The content comes back in the closing line "inspected 7", so waiting for that means the
    // whole answer is written.
    WriteFileAtomically(directory / "ask", "7");
    ASSERT_TRUE(WaitFor([&] { return directory.Read("trace.txt").find("inspected 7") != std::string::npos; }));
    EXPECT_FALSE(FileExists(directory / "ask"));
  }
  const std::string text = directory.Read("trace.txt");
  // The escapes are the UTF-8 bytes of the form's caption; the list lines below start with it too,
  // followed by the row number and the cells between bars.
  EXPECT_NE(text.find("window \xE5\x90\x8D\xE5\x8D\x95\n"), std::string::npos) << text;
  EXPECT_NE(
      text.find("list \xE5\x90\x8D\xE5\x8D\x95|0|\xE4\xBA\xA4\xE6\x98\x93\xE5\x95\x86\xE7\xBC\x96\xE5\x8F\xB7|8888\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("|1|"), std::string::npos);
  // The list box's own text starts with two bars, so after "0|" three stand in a row.
  EXPECT_NE(text.find("list \xE5\x90\x8D\xE5\x8D\x95|0|||JJ0001|5210|\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nresources gdi="), std::string::npos);
}

}  // namespace
}  // namespace quorvel
