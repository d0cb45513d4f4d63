// The news window as the news service opens it, against the practice news server.
#include <gtest/gtest.h>

#include "platform/win32.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"
#include "support/desktop.h"
#include "support/fake_host.h"
#include "support/loopback.h"
#include "support/portable/temp_dir.h"
#include "windows/news_view/news_view.h"

namespace quorvel {
namespace {

// What runs inside the window's modal loop: the test's steps, started by a timer once the loop runs.
std::function<void()>& WhileOpen() {
  static std::function<void()> steps;
  return steps;
}

// The threads of this process now.
int CountThreads() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry{sizeof(entry)};
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

BOOL CALLBACK FindNewsWindow(HWND window, LPARAM result) {
  auto* form = dynamic_cast<Tfrm_NewsView*>(FindControl(window));
  if (form && form->Modal() && IsWindowVisible(window)) *reinterpret_cast<Tfrm_NewsView**>(result) = form;
  return TRUE;
}

Tfrm_NewsView* ModalNewsWindow() {
  Tfrm_NewsView* found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindNewsWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Waits for the modal loop (the window runs messages before it, while it opens the first page), then runs the steps.
void CALLBACK RunWhileOpen(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!ModalNewsWindow()) return;
  KillTimer(nullptr, timer);
  if (WhileOpen()) WhileOpen()();
}

class NewsLive : public testing::Test {
 protected:
  NewsLive() {
    host_.AppPath = dir_ / "主机";
    host_.DataPath = dir_ / "数据";
    EnsureDirectory(host_.AppPath);
    EnsureDirectory(host_.DataPath);
    context_.Host = &host_;
    context_.MessageHub = &host_.MessageHub;
    std::filesystem::create_directories(served_);
    const uint16_t port = FreeLoopbackPort();
    server_ = StartPracticeServer(
        "news_server.py", port,
        "--script " + UnixPath(served_ / "script") + " --request-log " + UnixPath(served_ / "requests"));
    WriteFileAtomically(host_.AppPath / "Config.ini", "[NEWS]\r\nRootNode=http://127.0.0.1:" + std::to_string(port) +
                                                          "/\r\nDelayTimer=50\r\nInterval=1\r\n");
  }
  ~NewsLive() override {
    WhileOpen() = nullptr;
    news_.reset();
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(served_, ignored);
  }
  void Serve(const std::vector<std::pair<std::string, std::string>>& items) const {
    std::string json = "[";
    for (const auto& [key, title] : items) {
      json += std::string(json.size() > 1 ? "," : "") + R"({"KEYID":")" + key + R"(","TITLE":")" + title +
              R"(","OPTDATE":"20260105083000"})";
    }
    WriteFileAtomically(served_ / "script", ToUtf8("good\n" + json + "]"));
  }
  size_t Requests() const {
    return FileExists(served_ / "requests") ? SplitLines(ReadWholeFile(served_ / "requests")).size() : 0;
  }
  bool WaitForPolls(size_t count) {
    const size_t target = Requests() + count;
    return PumpMessagesUntil([&] { return Requests() >= target; });
  }
  // A news service as the module starts it, with the real window; counts the windows it makes.
  void Start() {
    news_.emplace(context_, [this](TSystem_News& news) {
      ++windows_;
      SetTimer(nullptr, 0, 10, RunWhileOpen);
      return MakeNewsView(news, host_);
    });
    SendMessageW(news_->GetHandle(), HM_LOGIN_DONE, 0, 0);
  }
  static Tfrm_NewsView* OpenWindow() { return ModalNewsWindow(); }
  std::string ReadKeys() const {
    return FileExists(host_.DataPath / "News.dat") ? ReadWholeFile(host_.DataPath / "News.dat") : "";
  }

  TempDir dir_;
  const std::filesystem::path served_ =
      "Z:/tmp/quorvel-news-window-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(FreeLoopbackPort());
  FakeHost host_;
  TModuleContext context_;
  std::unique_ptr<SystemProgram> server_;
  std::optional<TSystem_News> news_;
  int windows_ = 0;
};

TEST_F(NewsLive, PopsUpOnceShowsThePageTakesInANewItemAndRemembersWhatWasReadAcrossARestart) {
  // A key that is not plain ASCII: the page's address and "News.dat" hold the bytes that the server sent.
  const std::string second = "K休";
  Serve({{"Ka", "交割公告"}});
  bool checked = false;
  WhileOpen() = [&] {
    Tfrm_NewsView* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The unread item is selected and its page shown as readable text.
    EXPECT_TRUE(WaitFor([&] { return window->Web().LoadState() == TWebView::TLoadState::kShown; }));
    EXPECT_NE(window->Web().ShownText().find(L"交割公告"), std::wstring::npos);
    EXPECT_EQ(window->List().ItemIndex(), 0);
    // A new announcement arrives while the window is open, and no second window opens over it.
    Serve({{"Ka", "交割公告"}, {second, "休市通知"}});
    EXPECT_TRUE(WaitFor([&] { return window->List().ItemCount() == 2; }));
    EXPECT_EQ(window->List().Item(1).SubItems.at(0), "休市通知");
    EXPECT_EQ(ListView_GetItemCount(window->List().Handle()), 2);
    EXPECT_EQ(window->List().ItemIndex(), 0);
    EXPECT_TRUE(WaitForPolls(2));
    EXPECT_EQ(windows_, 1);
    // The trader reads it with a click, and the page follows.
    TListView& list = window->List();
    RECT row{LVIR_BOUNDS};
    SendMessageW(list.Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    ClickAt(ScreenPoint(list, row.left + 40, (row.top + row.bottom) / 2));
    EXPECT_TRUE(WaitFor([&] {
      return window->Web().LoadState() == TWebView::TLoadState::kShown &&
             window->Web().ShownText().find(L"休市通知") != std::wstring::npos;
    }));
    checked = true;
    PressKey(VK_ESCAPE);
  };
  Start();
  ASSERT_TRUE(PumpMessagesUntil([&] { return checked && ReadKeys() == "Ka\r\n" + ToUtf8(second) + "\r\n"; }));
  ASSERT_TRUE(WaitForPolls(2));
  EXPECT_EQ(windows_, 1);

  // Started again over the same files: nothing is unread, so nothing pops up.
  news_.reset();
  windows_ = 0;
  WhileOpen() = [] { PressKey(VK_ESCAPE); };
  Start();
  ASSERT_TRUE(WaitForPolls(3));
  EXPECT_EQ(news_->NewsCount(), 2u);
  EXPECT_EQ(windows_, 0);
}

TEST_F(NewsLive, ShowingTheWindowManyTimesLeaksNoGdiObjectWindowOrThread) {
  Serve({{"Ka", "交割公告"}});
  news_.emplace(context_, [this](TSystem_News& news) {
    ++windows_;
    SetTimer(nullptr, 0, 10, RunWhileOpen);
    return MakeNewsView(news, host_);
  });
  WhileOpen() = [] {
    Tfrm_NewsView* window = OpenWindow();
    if (window) WaitFor([&] { return window->Web().LoadState() != TWebView::TLoadState::kLoading; });
    PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0);
  };
  news_->ShowNews("");
  Settle();
  const int objects = CountGdiObjects();
  const int threads = CountThreads();
  for (int i = 0; i < 10; ++i) news_->ShowNews("");
  Settle();
  EXPECT_EQ(windows_, 11);
  EXPECT_LE(CountGdiObjects(), objects + 2);
  EXPECT_TRUE(WaitFor([&] { return CountThreads() <= threads; })) << CountThreads() << " > " << threads;
}

}  // namespace
}  // namespace quorvel
