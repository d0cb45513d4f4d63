#include "platform/message_window.h"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
}  // namespace quorvel
