/*
 * Opens module windows inside the modal browse frame and tests them while it is up. ShowModuleForm
 * returns once the frame has closed, so Show starts a timer first; its callback looks for the
 * frame among the thread's windows and hands it to the steps stored in WhileOpen. Those steps have
 * to close the frame, or the test hangs in the modal loop. The fixture registers a window under
 * one name and counts in made how often it is built.
 */
#include "windows/browse_form/browse_form.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "support/desktop.h"
#include "support/fake_host.h"
#include "toolkit/application.h"

namespace quorvel {
namespace {

// What runs inside the frame's modal loop, started by a timer once the frame is up.
std::function<void(TfrmBrowseForm&)>& WhileOpen() {
  // A Windows timer callback carries no pointer of the caller's, so the steps are kept in a static
  // that both the tests and the callback can reach.
  static std::function<void(TfrmBrowseForm&)> steps;
  return steps;
}

BOOL CALLBACK FindFrame(HWND window, LPARAM result) {
  auto* frame = dynamic_cast<TfrmBrowseForm*>(FindControl(window));
  // Other windows of the thread are passed over: the cast gives null for other kinds of control,
  // and a frame counts once it is modal and visible.
  if (frame && frame->Modal() && IsWindowVisible(window)) *reinterpret_cast<TfrmBrowseForm**>(result) = frame;
  return TRUE;
}

void CALLBACK RunWhileOpen(HWND, UINT, UINT_PTR timer, DWORD) {
  TfrmBrowseForm* frame = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindFrame, reinterpret_cast<LPARAM>(&frame));
  // The frame is not up yet; the timer keeps running and tries again 20 ms later.
  if (!frame) return;
  // Stopped before the steps run, because they pump messages themselves and a further tick would
  // start them again inside the first run.
  KillTimer(nullptr, timer);
  if (WhileOpen()) WhileOpen()(*frame);
}

TRect ClientOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return TRect::From(client);
}

struct Frames : testing::Test {
  FakeHost host;
  int made = 0;
  // Empty until the factory has run, then a watch on the window made last, which tells after the
  // frame has closed whether that window was destroyed.
  std::optional<TAliveGuard> embedded_alive;
  void SetUp() override {
    host.FormClasses["Kestrom.Message"] = [this] {
      ++made;
      auto form = std::make_unique<TForm>(nullptr);
      form->SetText("消息");
      form->SetBounds(0, 0, 300, 200);
      embedded_alive.emplace(*form);
      return form;
    };
  }
  // The steps refer to local variables of the test that set them, so they must not outlive it.
  void TearDown() override { WhileOpen() = nullptr; }
  void Show(const std::string& name) {
    // With no window given, Windows ignores the id passed in and returns a new one, which is
    // needed to stop the timer.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, RunWhileOpen);
    ShowModuleForm(host, name);
    // Where no frame came up, as for an unknown name, the callback did not stop the timer, so it
    // is stopped here.
    KillTimer(nullptr, timer);
  }
};

TEST_F(Frames, AnUnknownNameShowsNothing) {
  bool shown = false;
  WhileOpen() = [&](TfrmBrowseForm& frame) {
    shown = true;
    frame.Close();
  };
  Show("Kestrom.Nothing");
  Settle();
  EXPECT_FALSE(shown);
  EXPECT_EQ(made, 0);
}

TEST_F(Frames, TheEmbeddedWindowFillsTheFrameAsItsSizeChangesAndGoesWithIt) {
  bool checked = false;
  WhileOpen() = [&](TfrmBrowseForm& frame) {
    EXPECT_EQ(frame.ClientWidth(), TfrmBrowseForm::kWidth);
    EXPECT_EQ(frame.ClientHeight(), TfrmBrowseForm::kHeight);
    // No caption given: the application's title.
    EXPECT_EQ(Trim(frame.pl_Title->Caption()), Application().Title());
    // Centred on the screen.
    EXPECT_NEAR(frame.Left() + frame.Width() / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    ASSERT_NE(frame.EmbeddedForm(), nullptr);
    const HWND embedded = frame.EmbeddedForm()->Handle();
    EXPECT_EQ(GetParent(embedded), frame.Container().Handle());
    // Inside the frame the window must have lost its own caption, sizing border and system menu.
    EXPECT_EQ(GetWindowLongW(embedded, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
    RECT placed{};
    GetWindowRect(embedded, &placed);
    EXPECT_EQ(TRect::From(placed).Width(), ClientOf(frame.Container().Handle()).Width());
    EXPECT_EQ(TRect::From(placed).Height(), ClientOf(frame.Container().Handle()).Height());
    // Sized by its border: the window follows.
    frame.SetBounds(frame.Left(), frame.Top(), 600, 400);
    Settle();
    GetWindowRect(embedded, &placed);
    EXPECT_EQ(TRect::From(placed).Width(), ClientOf(frame.Container().Handle()).Width());
    EXPECT_EQ(TRect::From(placed).Height(), ClientOf(frame.Container().Handle()).Height());
    // Shows that the size really changed, which the two comparisons above would not notice if
    // window and container had both stayed as they were.
    EXPECT_LT(TRect::From(placed).Width(), TfrmBrowseForm::kWidth);
    checked = true;
    PressKey(VK_ESCAPE);
  };
  Show("Kestrom.Message");
  EXPECT_TRUE(checked);
  EXPECT_EQ(made, 1);
  ASSERT_TRUE(embedded_alive);
  EXPECT_FALSE(embedded_alive->Alive());
}

// A notice that comes while the frame is open has its link too: the frame that shows the window comes forward, and
// no second one opens over it.
TEST_F(Frames, AWindowThatIsFramedAlreadyIsNotFramedAgain) {
  int calls = 0;
  WhileOpen() = [&](TfrmBrowseForm& frame) {
    // The name differs in case and must still be taken for the same window. These calls come from
    // within the open frame and have to return at once; a second frame would start a modal loop of
    // its own here.
    for (; calls < 3; ++calls) ShowModuleForm(host, "KESTROM.Message");
    EXPECT_EQ(made, 1);
    frame.Close();
  };
  Show("Kestrom.Message");
  EXPECT_EQ(calls, 3);
  // Closed, it opens again.
  WhileOpen() = [](TfrmBrowseForm& frame) { frame.Close(); };
  Show("Kestrom.Message");
  EXPECT_EQ(made, 2);
}

TEST_F(Frames, AWindowThatFailsToBeMadeLeavesTheFrameEmpty) {
  // The exception from the factory must not leave ShowModuleForm: the frame opens all the same,
  // with nothing embedded.
  host.FormClasses["Kestrom.Message"] = []() -> std::unique_ptr<TForm> { throw std::runtime_error("no form"); };
  bool shown = false;
  WhileOpen() = [&](TfrmBrowseForm& frame) {
    shown = true;
    EXPECT_EQ(frame.EmbeddedForm(), nullptr);
    frame.Close();
  };
  Show("Kestrom.Message");
  EXPECT_TRUE(shown);
}

TEST_F(Frames, ShowingManyTimesLeaksNoGdiObject) {
  WhileOpen() = [](TfrmBrowseForm& frame) { frame.Close(); };
  Show("Kestrom.Message");
  Settle();
  const int objects = CountGdiObjects();
  for (int i = 0; i < 5; ++i) {
    WhileOpen() = [](TfrmBrowseForm& frame) { frame.Close(); };
    Show("Kestrom.Message");
  }
  Settle();
  // One showing before the count and five after it. Each builds the window anew, so nothing is
  // reused between them.
  EXPECT_EQ(made, 6);
  EXPECT_LE(CountGdiObjects(), objects + 2);
}

}  // namespace
}  // namespace quorvel
