#include "platform/message_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "base/error.h"
#include "platform/copy_data.h"
#include "platform/timer.h"

namespace quorvel {
namespace {

TEST(MessageWindow, AHandlerMayThrowOrDestroyItsWindow) {
  static std::string reported;
  SetExceptionReporter([](const std::exception& error) { reported = error.what(); });
  std::optional<MessageWindow> window;
  window.emplace([&](TMessage& message) {
    if (message.WParam == 0) throw Error("坏了");
    window.reset();
    message.Result = 7;
  });
  const HWND handle = window->Handle();

  SendMessageW(handle, WM_USER, 0, 0);
  EXPECT_EQ(reported, "坏了");
  EXPECT_EQ(SendMessageW(handle, WM_USER, 1, 0), 7);
  EXPECT_FALSE(IsWindow(handle));
  SetExceptionReporter(nullptr);
}

// A reporter that shows a box turns the messages while the box is open, and the failures that come meanwhile must not
// pile boxes on it.
TEST(MessageWindow, AFailureThatComesAgainWhileItIsReportedIsDroppedAnotherOneIsNot) {
  static std::vector<std::string> reported;
  static HWND window = nullptr;
  reported.clear();
  SetExceptionReporter([](const std::exception& error) {
    reported.push_back(error.what());
    // The "box": the same failure twice, and another one.
    if (reported.size() == 1) {
      SendMessageW(window, WM_USER, 0, 0);
      SendMessageW(window, WM_USER, 0, 0);
      SendMessageW(window, WM_USER, 1, 0);
    }
  });
  const MessageWindow failing([](TMessage& message) { throw Error(message.WParam == 0 ? "坏了" : "又坏了"); });
  window = failing.Handle();

  SendMessageW(window, WM_USER, 0, 0);
  EXPECT_EQ(reported, (std::vector<std::string>{"坏了", "又坏了"}));
  SendMessageW(window, WM_USER, 0, 0);
  EXPECT_EQ(reported.size(), 3u) << "once its report is over, the same failure is reported again";
  SetExceptionReporter(nullptr);
}

TEST(Timer, AFailingTickIsReportedOnceForItsRunAndNoTickRunsDuringTheReport) {
  static std::vector<std::string> reported;
  static int ticks_during_report = 0;
  static int ticks = 0;
  reported.clear();
  ticks = 0;
  SetExceptionReporter([](const std::exception& error) {
    reported.push_back(error.what());
    // A box stays open while another timer of the same pace ticks five times.
    int other = 0;
    const int before = ticks;
    Timer pace([&] { ++other; });
    pace.Start(1);
    for (MSG message; other < 5 && GetMessageW(&message, nullptr, 0, 0);) DispatchMessageW(&message);
    ticks_during_report += ticks - before;
  });
  // Ticks 1 to 3 fail alike, 4 goes well, 5 fails again, 6 ends it.
  std::optional<Timer> timer;
  timer.emplace([&] {
    ++ticks;
    if (ticks == 6) timer.reset();
    if (ticks <= 3 || ticks == 5) throw Error("无法创建目录");
  });
  timer->Start(1);
  for (MSG message; timer && GetMessageW(&message, nullptr, 0, 0);) DispatchMessageW(&message);
  EXPECT_EQ(reported, (std::vector<std::string>{"无法创建目录", "无法创建目录"}));
  EXPECT_EQ(ticks_during_report, 0);
  SetExceptionReporter(nullptr);
}

TEST(Timer, TicksUntilItsActionDestroysIt) {
  int ticks = 0;
  std::optional<Timer> timer;
  timer.emplace([&] {
    if (++ticks == 3) timer.reset();
  });
  timer->Start(1);
  for (MSG message; timer && GetMessageW(&message, nullptr, 0, 0);) DispatchMessageW(&message);
  EXPECT_EQ(ticks, 3);
}

TEST(CopyData, SendsTheTextWithItsTerminator) {
  static std::string received;
  const UniqueWindow window(CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  struct Receiver {
    static LRESULT CALLBACK Procedure(HWND handle, UINT number, WPARAM wparam, LPARAM lparam) {
      if (number != WM_COPYDATA) return DefWindowProcW(handle, number, wparam, lparam);
      const auto& block = *reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      received.assign(static_cast<const char*>(block.lpData), block.cbData);
      return static_cast<LRESULT>(block.dwData + wparam);
    }
  };
  SetWindowLongPtrW(window.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Receiver::Procedure));

  EXPECT_EQ(SendCopyData(window.Get(), "ab", 1), 0x4F000013);
  EXPECT_EQ(received, std::string("ab\0", 3));
  EXPECT_EQ(SendCopyData(nullptr, "ab", 1), 0);
}

TEST(CopyData, GivesUpAProgramThatDoesNotAnswer) {
  // A window whose thread is busy with something else and never turns its messages while the text is sent.
  HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND busy = nullptr;
  std::thread other([&] {
    busy = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetEvent(made);
    WaitForSingleObject(done, INFINITE);
    DestroyWindow(busy);
  });
  WaitForSingleObject(made, INFINITE);
  EXPECT_EQ(SendCopyData(busy, "ab", 0, 100), 0);
  SetEvent(done);
  other.join();
  CloseHandle(made);
  CloseHandle(done);
}

}  // namespace
}  // namespace quorvel
