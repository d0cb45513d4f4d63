/*
 * Exercises the toolkit on a real desktop: ownership, layout, mouse and keyboard input, modal
 * loops, error display, painting, menus and actions. Small probe controls record what reaches
 * them, and the tests compare those records, the screen's pixels and the window states with what
 * the toolkit should deliver. Much of this arrives through the message queue, so the tests show a
 * form first and then wait for a condition instead of reading it at once. The application object
 * and the exception reporter are shared by the whole program, so a test that replaces them
 * restores them before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "base/error.h"
#include "platform/timer.h"
#include "support/desktop.h"
#include "toolkit/accelerator.h"
#include "toolkit/actions.h"
#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/form.h"
#include "toolkit/hint.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "toolkit/message_loop.h"
#include "toolkit/timer_component.h"

namespace quorvel {
namespace {

// A windowless control that counts what reaches it and paints one colour.
class TProbe : public TGraphicControl {
  QUORVEL_CLASS(TProbe, TGraphicControl)

 public:
  explicit TProbe(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 40, 20); }
  int enters = 0;
  int leaves = 0;
  TColor fill = 0x3366CC;

  int Level() const { return level_; }
  void SetLevel(int level) { level_ = level; }
  // The table is static because the returned span only points at it. Its one entry is what the
  // component test reads and sets by name.
  static std::span<const TPropertyInfo> Properties() {
    static const TPropertyInfo properties[] = {
        MakeProperty<TProbe, int>("Level", TPropertyInfo::Kind::kInteger, &TProbe::Level, &TProbe::SetLevel)};
    return properties;
  }

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(fill);
    Canvas().FillRect(ClientRect());
  }
  void MouseEnter() override {
    ++enters;
    TGraphicControl::MouseEnter();
  }
  void MouseLeave() override {
    ++leaves;
    TGraphicControl::MouseLeave();
  }

 private:
  int level_ = 0;
};

// A control with a window of its own that can take the focus and keeps a record of the keys that
// reach it.
class TBox : public TCustomControl {
  QUORVEL_CLASS(TBox, TCustomControl)

 public:
  explicit TBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 60, 30);
    SetTabStop(true);
  }
  std::string keys;

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(ClientRect());
  }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TCustomControl::MouseDown(button, shift, x, y);
    // Lets a test choose where the keyboard starts by clicking a box; the check avoids asking for
    // the focus when the box cannot take it.
    if (CanFocus()) SetFocus();
  }
  void KeyDown(WORD& key, TShiftState shift) override {
    // Noted before the base class sees the key, as its virtual-key code: pressing A adds "d65 ".
    keys += "d" + std::to_string(key) + " ";
    TCustomControl::KeyDown(key, shift);
  }
};

// A borderless form, so its client area is the full 300 by 200 and positions in the tests count
// from the form's own corner.
struct Window {
  TForm form{nullptr};
  Window() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(50, 50, 300, 200);
    form.SetColor(0xEEEEEE);
  }
  void Show() {
    form.Show();
    // Keys go to the foreground window, so the form must be that before a test presses any.
    SetForegroundWindow(form.Handle());
    Settle();
  }
};

TEST(Component, OwnerFreesWhatItOwnsAndTellsWhoAsked) {
  // An optional lets the test destroy the owner at a chosen moment, while the watcher and the
  // guard live on to see the result.
  std::optional<TComponent> owner(std::in_place, nullptr);
  auto& a = Make<TProbe>(*owner);
  a.SetName("Probe1");
  struct TWatcher : TComponent {
    using TComponent::TComponent;
    std::vector<TComponent*> removed;
    void Notification(TComponent* component, TOperation operation) override {
      if (operation == TOperation::opRemove) removed.push_back(component);
    }
  } watcher(nullptr);
  // The watcher does not own the probe, so it has to ask to be told of its removal.
  a.FreeNotification(&watcher);
  const TAliveGuard alive(a);

  // Component, class and property names are matched without regard to case: "probe1" finds
  // "Probe1".
  EXPECT_EQ(owner->FindComponent("probe1"), &a);
  EXPECT_EQ(a.ClassName(), "TProbe");
  EXPECT_TRUE(a.InheritsFrom("tcontrol"));
  EXPECT_FALSE(a.InheritsFrom("TWinControl"));
  EXPECT_TRUE(HasProperty(a, "level", TPropertyInfo::Kind::kInteger));
  SetOrdProp(a, "Level", 7);
  EXPECT_EQ(a.Level(), 7);
  // A name without a property entry gives a null pointer.
  EXPECT_EQ(FindProperty(a, "Color"), nullptr);

  owner.reset();
  EXPECT_FALSE(alive);
  // Exactly one notice must come for the one probe.
  ASSERT_EQ(watcher.removed.size(), 1u);
  EXPECT_EQ(watcher.removed[0], &a);
}

TEST(Layout, AlignsAndAnchorsChildrenWithTheirParent) {
  TForm form(nullptr);
  form.SetBorderStyle(TFormBorderStyle::bsNone);
  form.SetBounds(0, 0, 200, 100);
  auto& top = Make<TBox>(form);
  auto& left = Make<TBox>(form);
  auto& rest = Make<TBox>(form);
  auto& corner = Make<TProbe>(form);
  // All four get their parent before any alignment is set, so each later change is laid out
  // against the same form.
  for (TControl* control : std::initializer_list<TControl*>{&top, &left, &rest, &corner}) control->SetParent(&form);
  top.SetHeight(20);
  top.SetAlign(TAlign::alTop);
  left.SetWidth(30);
  left.SetAlign(TAlign::alLeft);
  rest.SetAlign(TAlign::alClient);
  corner.SetBounds(150, 70, 40, 20);
  // Anchored right and bottom only, the control keeps its size and its distance from those edges.
  // The form grows by 100 and 50, so the corner moves from (150, 70) to (250, 120).
  corner.SetAnchors(akRight | akBottom);

  form.SetBounds(0, 0, 300, 150);

  // The rectangles are left, top, right, bottom. The top box takes 20 of the height, the left box
  // 30 of the width below it, and the client box all that remains.
  EXPECT_EQ(top.BoundsRect(), (TRect{0, 0, 300, 20}));
  EXPECT_EQ(left.BoundsRect(), (TRect{0, 20, 30, 150}));
  EXPECT_EQ(rest.BoundsRect(), (TRect{30, 20, 300, 150}));
  EXPECT_EQ(corner.BoundsRect(), (TRect{250, 120, 290, 140}));
  form.Show();
  Settle();
  // The 300 of the form less the 30 of the left box, now read once the windows are up.
  EXPECT_EQ(rest.ClientWidth(), 270);
}

TEST(Layout, ChildrenTakeTheParentsFontAndColourUntilGivenTheirOwn) {
  TForm form(nullptr);
  auto& box = Make<TBox>(form);
  box.SetParent(&form);
  box.SetParentColor(true);
  form.Font().SetHeight(-20);
  form.SetColor(0x123456);
  EXPECT_EQ(box.Font().Height(), -20);
  EXPECT_EQ(box.Color(), 0x123456);

  // Changing one attribute makes the whole font the box's own. The height -20 it had taken from
  // the form stays, and the form's later -14 no longer reaches it.
  box.Font().SetStyle(fsBold);
  form.Font().SetHeight(-14);
  EXPECT_FALSE(box.ParentFont());
  EXPECT_EQ(box.Font().Height(), -20);
}

TEST(Mouse, ClicksEntersAndLeavesReachAWindowlessControl) {
  Window window;
  auto& probe = Make<TProbe>(window.form);
  probe.SetParent(&window.form);
  probe.SetBounds(20, 20, 60, 30);
  int clicks = 0;
  probe.OnClick = [&](TComponent&) { ++clicks; };
  window.Show();

  // The first point lies in the probe and the second in the bare form, so this shows that the
  // probe paints its own area and nothing beyond it.
  EXPECT_EQ(ScreenPixel(probe, 5, 5), 0x3366CC);
  EXPECT_EQ(ScreenPixel(window.form, 5, 5), 0xEEEEEE);
  MoveMouseTo(ScreenPoint(probe, 10, 10));
  // The pointer rests on the probe before the click, so entering is checked apart from clicking.
  EXPECT_TRUE(WaitFor([&] { return probe.enters == 1; }));
  ClickAt(ScreenPoint(probe, 10, 10));
  EXPECT_EQ(clicks, 1);
  MoveMouseTo(ScreenPoint(window.form, 200, 150));
  EXPECT_TRUE(WaitFor([&] { return probe.leaves == 1; }));
  // Pressed inside and released outside: no click.
  MoveMouseTo(ScreenPoint(probe, 10, 10));
  // The release comes at (200, 150), outside the probe's 20 to 80 by 20 to 50, so the count must
  // stay at the 1 of the earlier click.
  MouseButton(true);
  MoveMouseTo(ScreenPoint(window.form, 200, 150));
  MouseButton(false);
  EXPECT_EQ(clicks, 1);
}

TEST(Forms, ModalLoopEndsWithTheResultAndSurvivesHandlersThatThrowOrFree) {
  const TReportedErrors errors;
  Window window;
  window.form.SetBorderStyle(TFormBorderStyle::bsSingle);
  auto& thrower = Make<TProbe>(window.form);
  auto& freer = Make<TProbe>(window.form);
  auto& closer = Make<TProbe>(window.form);
  for (TProbe* probe : {&thrower, &freer, &closer}) probe->SetParent(&window.form);
  // Probes are 40 wide, so lefts of 0, 50 and 100 keep them apart and each click hits just one.
  freer.SetLeft(50);
  closer.SetLeft(100);
  thrower.OnClick = [](TComponent&) { throw Error("处理失败"); };
  // The control is destroyed inside its own click, so the code that called the handler must not
  // touch it afterwards.
  freer.OnClick = [](TComponent& sender) { sender.Free(); };
  closer.OnClick = [&](TComponent&) { window.form.SetModalResult(mrOk); };
  const TAliveGuard freer_alive(freer);
  std::optional<TModalResult> result;
  // The clicks come once the form is up, from inside its modal loop.
  std::optional<Timer> later;
  // The timer is made in an optional declared beforehand, so that its handler can name it. It
  // stops itself first, because the waits and clicks below may turn messages and would let it tick
  // again.
  later.emplace([&] {
    later->Stop();
    ASSERT_TRUE(WaitFor([&] { return window.form.Showing(); }));
    ClickAt(ScreenPoint(thrower, 5, 5));
    ClickAt(ScreenPoint(freer, 5, 5));
    // The closing click comes last: it can only arrive if the loop outlived both the exception and
    // the freed control.
    ClickAt(ScreenPoint(closer, 5, 5));
  });
  // Started before ShowModal, which does not return until the form is closed.
  later->Start(50);
  result = window.form.ShowModal();

  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(errors.Texts(), std::vector<std::string>{"处理失败"});
  EXPECT_FALSE(freer_alive);
  EXPECT_FALSE(window.form.Visible());
}

TEST(Forms, AModalFormThatHidesItselfGivesTheOtherWindowsBackAndEndsWhenTheApplicationTerminates) {
  TApplication application;
  TApplication& previous = Application();
  // The local application replaces the shared one for this test only; the old one must be back
  // before the local one is destroyed.
  SetApplication(application);
  Window other;
  other.Show();
  Window modal;
  std::vector<bool> enabled;
  std::optional<Timer> later;
  later.emplace([&] {
    later->Stop();
    // The three readings follow the modal form: shown, the other window is disabled; hidden, it is
    // enabled; shown again, it is disabled once more.
    enabled.push_back(IsWindowEnabled(other.form.Handle()));
    modal.form.Hide();
    enabled.push_back(IsWindowEnabled(other.form.Handle()));
    modal.form.Show();
    enabled.push_back(IsWindowEnabled(other.form.Handle()));
    // Hidden while it waits, as the login window is while its login runs; the program is closed meanwhile.
    modal.form.Hide();
    // Puts WM_QUIT in this thread's queue while no modal form is visible, so the loop must end for
    // that message and not for a closed form.
    PostQuitMessage(0);
  });
  later->Start(50);
  EXPECT_EQ(modal.form.ShowModal(), mrCancel);
  EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(IsWindowEnabled(other.form.Handle()));
  EXPECT_TRUE(application.Terminated());
  // A modal loop that starts once the application is terminating ends at once, also when nobody put the request
  // back in the queue.
  for (MSG message; PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);) {
  }
  // The queue was emptied above, so only the application's own terminated state can end this loop.
  EXPECT_EQ(modal.form.ShowModal(), mrCancel);
  SetApplication(previous);
}

TEST(Forms, AHandlerMayFreeTheModalForm) {
  auto form = std::make_unique<TForm>(nullptr);
  // The handler frees the form, so the smart pointer has to give it up or it would be deleted
  // twice.
  TForm* raw = form.release();
  raw->OnActivate = [raw](TComponent&) { raw->Free(); };
  // The form is gone before the loop ends, so the result cannot be read from it; mrCancel stands
  // for that case.
  EXPECT_EQ(raw->ShowModal(), mrCancel);
}

TEST(Forms, ClosingWithFreeReleasesTheFormLater) {
  // No owner and no smart pointer: caFree in the close handler is what deletes it.
  auto* form = new TForm(nullptr);
  const TAliveGuard alive(*form);
  form->OnClose = [](TComponent&, TCloseAction& action) { action = TCloseAction::caFree; };
  form->Show();
  form->Close();
  // Close must return with the form still there, so that callers further up the stack can go on
  // using it; the deletion follows while messages are turned.
  EXPECT_TRUE(alive);
  EXPECT_TRUE(WaitFor([&] { return !alive; }));
}

TEST(Application, ExceptionsOfHandlersReachItAndTheLoopGoesOn) {
  TApplication application;
  TApplication& previous = Application();
  SetApplication(application);
  EXPECT_EQ(application.Title(), "toolkit_tests");
  application.SetTitle("行情");
  EXPECT_EQ(application.Title(), "行情");
  std::vector<std::string> seen;
  application.OnException = [&](const std::exception& error) { seen.push_back(error.what()); };
  // From here on, what a handler throws ends up in the application's OnException.
  InstallExceptionDisplay();
  Window window;
  auto& probe = Make<TProbe>(window.form);
  probe.SetParent(&window.form);
  probe.OnClick = [](TComponent&) { throw Error("无法连接"); };
  window.Show();
  ClickAt(ScreenPoint(probe, 5, 5));
  ClickAt(ScreenPoint(probe, 30, 15));  // away from the first, so that it is no double click
  // The second text is the proof that the first exception did not stop messages from being
  // handled.
  EXPECT_EQ(seen, (std::vector<std::string>{"无法连接", "无法连接"}));
  // Takes the reporter out again before the application it was installed for is replaced.
  SetExceptionReporter(nullptr);
  SetApplication(previous);
}

// A box turns the messages while it is open: a timer goes on ticking and what the box covers is painted again. A
// handler that fails every time must not open a box over a box until the stack runs out.
TEST(Application, AHandlerThatFailsAgainWhileItsErrorIsShownIsShownOnce) {
  TApplication application;
  TApplication& previous = Application();
  SetApplication(application);
  InstallExceptionDisplay();
  std::vector<std::string> seen;
  int failures = 0;
  // Counts before it throws, so failures that are not shown can still be compared with the texts
  // in seen.
  const std::function<void()> fail = [&] {
    ++failures;
    throw Error("无法创建目录[报表]");
  };
  application.OnException = [&](const std::exception& error) {
    seen.push_back(error.what());
    // The box, until the handler has failed five more times behind it.
    const int before = failures;
    // The wait turns messages as an open box would, so the timer below keeps asking for paints
    // that fail behind it.
    EXPECT_TRUE(WaitFor([&] { return failures >= before + 5; }));
  };
  Window window;
  auto& painter = Make<TPaintBox>(window.form);
  painter.SetParent(&window.form);
  painter.SetBounds(0, 0, 40, 20);
  window.Show();

  // A paint that fails, and is asked for again while its box is open.
  auto& again = Make<TTimer>(window.form);
  again.SetInterval(1);
  again.OnTimer = [&](TComponent&) { painter.Invalidate(); };
  painter.OnPaint = [&](TComponent&) { fail(); };
  painter.Invalidate();
  ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
  // At least six paints have failed by now, the first and five behind the box, yet only one text
  // was shown.
  EXPECT_EQ(seen.size(), 1u);
  // The timer and the failing paint go before the second half, so that no leftover failure is
  // counted there.
  again.SetEnabled(false);
  painter.OnPaint = nullptr;
  Settle();

  // A timer that fails on every tick: it is told once, and its ticks wait while the box is open.
  seen.clear();
  failures = 0;
  application.OnException = [&](const std::exception& error) {
    seen.push_back(error.what());
    const int before = failures;
    int other = 0;
    // A second timer shows that messages are still turned during the box. Without it, an unchanged
    // failure count could simply mean that no timer ticked at all.
    auto& pace = Make<TTimer>(window.form);
    pace.SetInterval(1);
    pace.OnTimer = [&](TComponent&) { ++other; };
    EXPECT_TRUE(WaitFor([&] { return other >= 5; }));
    // The form owns this timer, so it would otherwise tick on after the handler's local counter is
    // gone.
    pace.Free();
    EXPECT_EQ(failures, before) << "no tick while its error is shown";
  };
  auto& ticking = Make<TTimer>(window.form);
  ticking.SetInterval(1);
  ticking.OnTimer = [&](TComponent&) { fail(); };
  // No tick runs during the box, so most of the 20 failures come after it has closed. One text in
  // all means that the same timer's repeated error is not shown again.
  ASSERT_TRUE(WaitFor([&] { return failures >= 20; }));
  ticking.SetEnabled(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"无法创建目录[报表]"}));
  SetExceptionReporter(nullptr);
  SetApplication(previous);
}

TEST(Forms, PixelsOfTheTransparentColourShowWhatLiesBehind) {
  Window behind;
  behind.form.SetColor(0x00AA00);
  behind.Show();
  // Has the same bounds as the first window, so each of its pixels lies over the matching pixel
  // behind.
  Window front;
  front.form.SetColor(clFuchsia);
  front.form.SetTransparentColorValue(clFuchsia);
  front.form.SetTransparentColor(true);
  auto& probe = Make<TProbe>(front.form);
  probe.SetParent(&front.form);
  probe.SetBounds(100, 100, 40, 20);
  front.Show();
  // (10, 10) is bare form in the transparent colour, so the green behind shows through; (110, 110)
  // lies in the probe, whose colour differs and stays.
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(front.form, 10, 10) == 0x00AA00; }));
  EXPECT_EQ(ScreenPixel(front.form, 110, 110), 0x3366CC);
  front.form.SetTransparentColor(false);
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(front.form, 10, 10) == clFuchsia; }));
}

TEST(Keys, TheAcceleratorIsTheCharacterAfterASingleAmpersand) {
  // A doubled ampersand is a literal one. In "A&&&B" the first two form that pair and the third
  // marks B. A trailing ampersand marks nothing, the first mark wins, and the character keeps its
  // case.
  const struct {
    const char* caption;
    wchar_t accelerator;
  } cases[] = {
      {"确定(&O)", L'O'}, {"&Login", L'L'}, {"A&&B", 0}, {"A&&&B", L'B'},
      {"&登录", L'登'},   {"end&", 0},      {"", 0},     {"&a&b", L'a'},
  };
  for (const auto& c : cases) EXPECT_EQ(AcceleratorOf(c.caption), c.accelerator) << c.caption;
}

TEST(Keys, TabMovesTheFocusAndThePreviewingFormSeesKeysFirst) {
  Window window;
  auto& first = Make<TBox>(window.form);
  auto& second = Make<TBox>(window.form);
  first.SetParent(&window.form);
  second.SetParent(&window.form);
  second.SetLeft(100);
  std::string seen;
  window.form.SetKeyPreview(true);
  window.form.OnKeyDown = [&](TComponent&, WORD& key, TShiftState) {
    seen += "form" + std::to_string(key) + " ";
    // Setting the key to 0 swallows it: the form sees 65 and 81, but the box gets only 65.
    if (key == 'Q') key = 0;
  };
  window.Show();
  // The click puts the focus in the first box through its MouseDown, which gives the Tab checks a
  // known start.
  ClickAt(ScreenPoint(first, 5, 5));
  ASSERT_TRUE(WaitFor([&] { return first.Focused(); }));

  PressKey('A');
  PressKey('Q');
  EXPECT_EQ(seen, "form65 form81 ");
  EXPECT_EQ(first.keys, "d65 ");
  // Tab goes on to the box that was added next, and Shift with Tab comes back.
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return second.Focused(); }));
  EXPECT_EQ(window.form.ActiveControl(), &second);
  PressKey(VK_TAB, {VK_SHIFT});
  EXPECT_TRUE(WaitFor([&] { return first.Focused(); }));
}

TEST(Resources, BuildingPaintingAndFreeingWindowsLeaksNoGdiObject) {
  const auto cycle = [] {
    Window window;
    auto& box = Make<TBox>(window.form);
    box.SetParent(&window.form);
    auto& probe = Make<TProbe>(box);
    probe.SetParent(&box);
    box.Font().SetStyle(fsBold);
    window.Show();
    window.form.Repaint();
    // The bitmap's canvas uses a font and a pen away from any window, so their release is covered
    // too.
    TBitmap bitmap(30, 30);
    bitmap.Canvas().Font().SetHeight(-16);
    bitmap.Canvas().TextOut(0, 0, "行情");
    bitmap.Canvas().Pen().SetColor(clRed);
    bitmap.Canvas().LineTo(10, 10);
  };
  // One round runs before counting, so that objects made once and kept are not taken for a leak.
  cycle();
  const int before = CountGdiObjects();
  for (int i = 0; i < 8; ++i) cycle();
  // The match is exact: one object lost in each round would show as 8 more.
  EXPECT_EQ(CountGdiObjects(), before);
}

TEST(Windows, CursorsHintsAndZOrderFollowTheControlUnderThePointer) {
  Window window;
  auto& below = Make<TProbe>(window.form);
  auto& above = Make<TProbe>(window.form);
  below.SetParent(&window.form);
  above.SetParent(&window.form);
  // Both cover the same area, so only their order decides which is seen; the one parented later
  // starts on top.
  below.SetBounds(20, 20, 60, 30);
  above.SetBounds(20, 20, 60, 30);
  above.fill = 0x00AA00;
  above.SetCursor(crHandPoint);
  above.SetHint("行情提示");
  above.SetShowHint(true);
  window.Show();
  EXPECT_EQ(ScreenPixel(window.form, 30, 30), 0x00AA00);

  MoveMouseTo(ScreenPoint(above, 10, 10));
  // GetCursorInfo fails unless the structure's size is filled in first.
  CURSORINFO cursor{sizeof(cursor)};
  EXPECT_TRUE(WaitFor([&] { return GetCursorInfo(&cursor) && cursor.hCursor == LoadCursorW(nullptr, IDC_HAND); }));
  EXPECT_TRUE(WaitFor([&] { return HintControl() == &above; }));
  MoveMouseTo(ScreenPoint(window.form, 200, 150));
  EXPECT_TRUE(WaitFor([&] { return HintControl() == nullptr; }));

  // Reverses the order; painting and hit testing must then agree on the other control.
  below.BringToFront();
  EXPECT_TRUE(WaitFor([&] { return ScreenPixel(window.form, 30, 30) == 0x3366CC; }));
  EXPECT_EQ(window.form.ControlAtPos({30, 30}, false), &below);
}

TEST(Windows, RecreatingAWindowKeepsItsChildrenTextAndState) {
  Window window;
  auto& box = Make<TBox>(window.form);
  box.SetParent(&window.form);
  auto& inner = Make<TBox>(box);
  inner.SetParent(&box);
  inner.SetBounds(5, 5, 20, 10);
  box.SetText("标题");
  box.SetEnabled(false);
  window.Show();
  // Kept to show that the old window is really destroyed and a new one made, not merely changed.
  const HWND old = box.Handle();
  box.RecreateWnd();
  EXPECT_NE(box.Handle(), old);
  EXPECT_FALSE(IsWindow(old));
  // The child must sit in the new window; destroying the old one would have taken any window still
  // inside it along.
  EXPECT_EQ(GetParent(inner.Handle()), box.Handle());
  EXPECT_FALSE(IsWindowEnabled(box.Handle()));
  wchar_t text[16] = {};
  // Read from the system and not from the control, so it shows that the text reached the new
  // window.
  GetWindowTextW(box.Handle(), text, 16);
  EXPECT_EQ(std::wstring(text), L"标题");
}

TEST(Components, TimersMenusAndActions) {
  TComponent owner(nullptr);
  auto& timer = Make<TTimer>(owner);
  int ticks = 0;
  timer.SetInterval(10);
  timer.OnTimer = [&](TComponent&) {
    // The timer switches itself off inside its third tick; the settling below gives a fourth the
    // chance to show up.
    if (++ticks == 3) timer.SetEnabled(false);
  };
  EXPECT_TRUE(WaitFor([&] { return ticks == 3; }));
  Settle();
  EXPECT_EQ(ticks, 3);

  auto& menu = Make<TPopupMenu>(owner);
  auto& first = Make<TMenuItem>(owner);
  auto& second = Make<TMenuItem>(owner);
  first.SetCaption("复制");
  second.SetCaption("粘贴");
  menu.Items().Add(&first);
  menu.Items().Add(&second);
  std::string chosen;
  second.OnClick = [&](TComponent&) { chosen = "粘贴"; };
  Window window;
  window.Show();
  // The menu runs its own loop; the keys come from a timer inside it.
  std::optional<Timer> keys;
  keys.emplace([&] {
    keys->Stop();
    // The first Down selects the first item, the second Down the second, and Return chooses it.
    QueueKeys({VK_DOWN, VK_DOWN, VK_RETURN});
  });
  keys->Start(200);
  // Blocks until the menu closes, and the chosen item's click has run by then.
  menu.Popup(100, 100);
  EXPECT_EQ(chosen, "粘贴");

  auto& action = Make<TAction>(owner);
  auto& probe = Make<TProbe>(window.form);
  // Linked before the action changes, so the caption and the enabled state must be passed on as
  // they are set.
  probe.SetAction(&action);
  action.SetCaption("刷新");
  action.SetEnabled(false);
  EXPECT_EQ(probe.Caption(), "刷新");
  EXPECT_FALSE(probe.Enabled());

  // A list holds actions that others own, and either may go first.
  auto list = std::make_unique<TActionList>(nullptr);
  auto other = std::make_unique<TActionList>(nullptr);
  list->Add(action);
  // Adding an action twice keeps it once, so the list counts 2 with the passing action and 1 after
  // that one is destroyed.
  list->Add(action);
  {
    TAction passing(nullptr);
    list->Add(passing);
    EXPECT_EQ(list->Count(), 2);
  }
  EXPECT_EQ(list->Actions(), std::vector<TAction*>{&action});
  // An action belongs to one list at a time, so joining this one takes it out of the first.
  other->Add(action);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(action.ActionList(), other.get());
  // Destroying a list leaves its actions alive and clears their link to it.
  other.reset();
  EXPECT_EQ(action.ActionList(), nullptr);
}

}  // namespace
}  // namespace quorvel
