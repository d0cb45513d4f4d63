/*
 * Runs a descendant of Tfrm_ModuleFormBase on the real desktop and checks its title bar, frame,
 * language file and destruction. Mouse and key input is sent to the screen, and results are read
 * from properties, from the system's window rectangle or from pixels. Settle and WaitFor let
 * messages run between an input and its check, since the window answers through its message queue.
 * Most forms come from MakeModuleForm; where the border icons must differ, the test constructs the
 * form, sets them and then calls FormCreate itself.
 */
#include "windows/form_base/module_form_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/this_module.h"
#include "support/desktop.h"
#include "toolkit/application.h"

namespace quorvel {
namespace {

// Counts the base class's hooks as they run and adds one button for the language file to rename.
// The button is made in the constructor, so it exists before FormCreate and the first showing.
class TfrmTestSpeed : public Tfrm_ModuleFormBase {
  QUORVEL_CLASS(TfrmTestSpeed, Tfrm_ModuleFormBase)

 public:
  explicit TfrmTestSpeed(TComponent* owner) : Tfrm_ModuleFormBase(owner) {
    bt_OK = &Make<TBmpButton>(*this);
    bt_OK->SetName("bt_OK");
    bt_OK->SetParent(pl_Container);
    bt_OK->SetCaption("开始");
  }
  TBmpButton* bt_OK;
  int showings = 0;
  int closings = 0;
  int destroyings = 0;
  // Points to a counter outside the form, because the tests read it after the form is gone. The
  // counter has to outlive the form.
  int* destroyed_count = nullptr;
  // What the hook throws, when anything.
  std::string destroy_error;

 protected:
  // Counts and then passes the call on, so the base class's own work at each showing still
  // happens.
  void WindowShowing() override {
    ++showings;
    Tfrm_ModuleFormBase::WindowShowing();
  }
  void WindowClosing() override { ++closings; }
  // Counts before it throws, so a failing run is counted too.
  void WindowDestroying() override {
    if (destroyed_count) ++*destroyed_count;
    if (!destroy_error.empty()) throw Error(destroy_error);
  }
};

// The form is brought to the front because keys go to the foreground window. The caller owns the
// result; a bare call destroys the form at the end of the statement.
ModuleFormPtr<TfrmTestSpeed> ShownForm() {
  auto form = MakeModuleForm<TfrmTestSpeed>();
  form->Show();
  SetForegroundWindow(form->Handle());
  Settle();
  return form;
}

// Asks the system instead of the form, so the tests compare with where the window really is on the
// screen.
TRect WindowRect(TForm& form) {
  RECT rect{};
  GetWindowRect(form.Handle(), &rect);
  return TRect::From(rect);
}

TEST(ModuleFormBase, IsBuiltAsDesignedWithTheButtonsOfItsBorderIcons) {
  auto form = ShownForm();
  EXPECT_EQ(form->ClientWidth(), 465);
  EXPECT_EQ(form->ClientHeight(), 252);
  EXPECT_FALSE(form->bt_Help->Visible());
  EXPECT_FALSE(form->bt_Min->Visible());
  EXPECT_TRUE(form->bt_Max->Visible());
  EXPECT_TRUE(form->bt_Max2->Visible());
  EXPECT_TRUE(form->bt_Close->Visible());
  // Four blanks before the trimmed title beside the application's icon, one without.
  const bool icon = Application().Icon() != nullptr;
  EXPECT_EQ(form->img_AppIcon->Picture().Graphic() != nullptr, icon);
  EXPECT_TRUE(form->pl_Title->Caption().starts_with(icon ? "    " : " "));
  EXPECT_EQ(Trim(form->pl_Title->Caption()), "ModuleFormBase");
  form->SetTitleCaption("入市协议");
  EXPECT_TRUE(form->pl_Title->Caption().starts_with("   "));
  EXPECT_EQ(Trim(form->pl_Title->Caption()), "入市协议");
  // A title of blanks counts as none, and the application's title takes its place.
  form->SetTitleCaption("  ");
  EXPECT_EQ(Trim(form->pl_Title->Caption()), Application().Title());
  // Not maximized, the maximize button covers the restore button in its place.
  HWND front = GetWindow(form->pl_Title->Handle(), GW_CHILD);
  while (front && front != form->bt_Max->Handle() && front != form->bt_Max2->Handle()) {
    front = GetWindow(front, GW_HWNDNEXT);
  }
  EXPECT_EQ(front, form->bt_Max2->Handle());
  // The close button sits at the title's right end, whatever the width.
  form->SetBounds(form->Left(), form->Top(), 600, 300);
  EXPECT_EQ(form->bt_Close->Left() + form->bt_Close->Width(), form->pl_Title->Width() - 3);
}

TEST(ModuleFormBase, TheTitleTextNeverRunsUnderTheIcon) {
  auto form = ShownForm();
  ASSERT_NE(form->img_AppIcon->Picture().Graphic(), nullptr);
  const int clear = form->img_AppIcon->Left() + form->img_AppIcon->Width();
  // Returns the strip's pixels column by column over the full height. Two results compare point
  // for point only when they cover the same range.
  const auto pixels = [&](const std::string& caption, int from, int to) {
    // Set as the windows that write their title themselves do, with no blanks to keep it apart.
    form->pl_Title->SetCaption(caption);
    form->pl_Title->Repaint();
    Settle();
    std::vector<TColor> seen;
    for (int x = from; x < to; ++x) {
      for (int y = 0; y < form->pl_Title->Height(); ++y) seen.push_back(ScreenPixel(*form->pl_Title, x, y));
    }
    return seen;
  };
  // An empty caption gives the reference picture. The strip runs two pixels past the icon, so text
  // touching the icon's edge would show up as well.
  const std::vector<TColor> icon_alone = pixels("", 0, clear + 2);
  EXPECT_EQ(pixels("WWWWWWWW", 0, clear + 2), icon_alone);
  EXPECT_EQ(pixels(" WWWWWWWW", 0, clear + 2), icon_alone);
  // The text is there, just beside the icon.
  EXPECT_NE(pixels("WWWWWWWW", clear, clear + 40), pixels("", clear, clear + 40));
}

TEST(ModuleFormBase, MaximizesToTheWorkAreaAndRestoresTheSameBounds) {
  auto form = ShownForm();
  form->SetBounds(120, 90, 480, 300);
  Settle();
  const TRect before = form->BoundsRect();
  DoubleClickAt(ScreenPoint(*form->pl_Title, 200, 10));
  ASSERT_TRUE(WaitFor([&] { return form->Maximized(); }));
  RECT area{};
  // The work area is the primary monitor without its task bar, so a maximized window leaves the
  // task bar uncovered.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_EQ(WindowRect(*form), TRect::From(area));
  // While maximized only bt_Max shows, and the click on it below restores the window; bt_Max2 is
  // the button shown in the normal state.
  EXPECT_TRUE(form->bt_Max->Visible());
  EXPECT_FALSE(form->bt_Max2->Visible());

  // Pressing the title of a maximized window drags nothing.
  const TPoint title = ScreenPoint(*form->pl_Title, 200, 10);
  MoveMouseTo(title);
  // This press can come from the test's own thread because a maximized title starts no move loop.
  // A drag would have shifted the window by 60 and 40.
  MouseButton(true);
  MoveMouseTo({title.X + 60, title.Y + 40});
  MouseButton(false);
  Settle();
  EXPECT_EQ(WindowRect(*form), TRect::From(area));

  ClickAt(ScreenPoint(*form->bt_Max, 9, 9));
  ASSERT_TRUE(WaitFor([&] { return !form->Maximized(); }));
  EXPECT_EQ(form->BoundsRect(), before);
  EXPECT_FALSE(form->bt_Max->Visible());
  EXPECT_TRUE(form->bt_Max2->Visible());
  // The window kept the keys all along: Esc still closes it.
  EXPECT_EQ(GetForegroundWindow(), form->Handle());
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !form->Visible(); }));
}

// The system's move and size loops run inside the press's handler, so the hand that drags is another thread.
void DragOnAnotherThread(TPoint from, std::vector<TPoint> path) {
  // Atomic because the hand's thread sets it while this thread keeps reading it.
  std::atomic<bool> done = false;
  std::thread hand([&] {
    MoveMouseTo(from);
    MouseButton(true);
    for (const TPoint point : path) MoveMouseTo(point);
    MouseButton(false);
    done = true;
  });
  // Messages run meanwhile, so that the loops can follow.
  EXPECT_TRUE(WaitFor([&] { return done.load(); }));
  // Joined only after the wait, since blocking here earlier would stop the messages that the drag
  // depends on. The hand also uses this function's locals by reference, so it has to finish before
  // they go.
  hand.join();
}

TEST(ModuleFormBase, TheTitleDragsAndTheFrameSizes) {
  auto form = ShownForm();
  form->SetBounds(100, 100, 480, 300);
  Settle();
  const TPoint title = ScreenPoint(*form->pl_Title, 200, 10);
  DragOnAnotherThread(title, {{title.X + 30, title.Y + 20}, {title.X + 50, title.Y + 40}});
  // The pointer ends 50 right and 40 below the press, which takes the corner from (100, 100) to
  // (150, 140).
  ASSERT_TRUE(WaitFor([&] { return form->Left() == 150 && form->Top() == 140; })) << form->Left() << "," << form->Top();

  // The top-left corner of the frame: the diagonal cursor, and the size loop from that corner, which starts where
  // the pointer is when the button has gone down and it moves.
  const TPoint corner = ScreenPoint(*form->sc_Container, 1, 1);
  MoveMouseTo(corner);
  ASSERT_TRUE(WaitFor([&] { return form->sc_Container->Cursor() == crSizeNWSE; }));
  DragOnAnotherThread(corner, {{corner.X + 1, corner.Y + 1}, {corner.X - 39, corner.Y - 29}});
  // Sizing counts from the first move at (+1, +1) to (-39, -29), a change of -40 and -30. The
  // width goes from 480 to 520, the height from 300 to 330, and the left edge from 150 to 110.
  ASSERT_TRUE(WaitFor([&] { return form->Width() == 520 && form->Height() == 330; }))
      << form->Width() << "x" << form->Height();
  EXPECT_EQ(form->Left(), 110);

  // Smaller than 300 x 200 snaps back.
  form->SetBounds(form->Left(), form->Top(), 120, 80);
  Settle();
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 200);
}

TEST(ModuleFormBase, WithoutMaximizeTheFrameNeitherSizesNorMaximizes) {
  ModuleFormPtr<TfrmTestSpeed> form(new TfrmTestSpeed(nullptr));
  // Set before FormCreate, so that the form is set up without the maximize icon.
  form->SetBorderIcons(0);
  form->FormCreate();
  form->Show();
  SetForegroundWindow(form->Handle());
  Settle();
  EXPECT_FALSE(form->bt_Max->Visible());
  EXPECT_FALSE(form->bt_Max2->Visible());
  MoveMouseTo(ScreenPoint(*form->sc_Container, 1, 1));
  // Nothing is expected to change, so there is no condition to wait for: the messages are run and
  // the cursor is checked afterwards.
  Settle();
  EXPECT_EQ(form->sc_Container->Cursor(), crDefault);
  DoubleClickAt(ScreenPoint(*form->pl_Title, 200, 10));
  Settle();
  EXPECT_FALSE(form->Maximized());
}

TEST(ModuleFormBase, EscClosesMinimizeHidesAndEveryShowingReadsTheLanguageFile) {
  // The language file is looked for in a Lang folder beside the running program.
  const auto lang = GetProgramFilePath().parent_path() / "Lang";
  std::filesystem::create_directories(lang);
  WriteFileAtomically(lang / "Form.ini",
                      "[TfrmTestSpeed]\r\nCaption=Speed\r\nTitle=Test the servers\r\nbt_OK.Caption=Start\r\n");
  ModuleFormPtr<TfrmTestSpeed> form(new TfrmTestSpeed(nullptr));
  form->SetBorderIcons(biMaximize | biMinimize);
  form->FormCreate();
  form->Show();
  SetForegroundWindow(form->Handle());
  Settle();
  // Caption and Title are separate keys: one names the form itself, the other the text in the
  // title panel.
  EXPECT_EQ(form->Caption(), "Speed");
  EXPECT_EQ(form->pl_Title->Caption(), "Test the servers");  // as it stands: no blanks added
  EXPECT_EQ(form->bt_OK->Caption(), "Start");
  EXPECT_EQ(form->showings, 1);

  ASSERT_TRUE(form->bt_Min->Visible());
  ClickAt(ScreenPoint(*form->bt_Min, 9, 9));
  ASSERT_TRUE(WaitFor([&] { return !form->Visible(); }));
  std::filesystem::remove_all(lang);
  // Put back by hand, so that a text remembered from the first showing would be noticed if it
  // returned.
  form->bt_OK->SetCaption("开始");
  form->Show();
  SetForegroundWindow(form->Handle());
  Settle();
  EXPECT_EQ(form->showings, 2);
  EXPECT_EQ(form->bt_OK->Caption(), "开始");  // no file now: the text stays

  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !form->Visible(); }));
  // The form has been hidden twice, by the minimize button and by Esc, yet only Esc counts as
  // closing.
  EXPECT_EQ(form->closings, 1);
}

TEST(ModuleFormBase, RunsItsDestructionHookOnceAndLeaksNoGdiObject) {
  int destroyed = 0;
  {
    auto form = ShownForm();
    form->destroyed_count = &destroyed;
  }
  EXPECT_EQ(destroyed, 1);
  {
    // Ownership is given up because caFree makes the form free itself; a smart pointer still
    // holding it would free it a second time.
    auto* form = MakeModuleForm<TfrmTestSpeed>().release();
    form->destroyed_count = &destroyed;
    form->Show();
    const TAliveGuard alive(*form);
    form->OnClose = [](TComponent&, TCloseAction& action) { action = TCloseAction::caFree; };
    form->Close();
    // The form is freed some time after Close has returned, so the guard is watched while messages
    // run.
    ASSERT_TRUE(WaitFor([&] { return !alive; }));
  }
  EXPECT_EQ(destroyed, 2);
  // One full round before counting, so that objects created once and kept do not look like a leak.
  ShownForm();
  const int before = CountGdiObjects();
  for (int i = 0; i < 10; ++i) ShownForm();
  EXPECT_LE(CountGdiObjects(), before);
}

// The hook runs under the owner's destructor, where an error that escaped would end the process.
TEST(ModuleFormBase, AFailingDestructionHookIsReportedOnceAndTheWindowGoesAllTheSame) {
  // Declared before both forms, so it is still collecting when their destruction hooks fail.
  const TReportedErrors reported;
  int destroyed = 0;
  {
    auto form = ShownForm();
    form->destroyed_count = &destroyed;
    // The first form fails while its smart pointer destroys it, the second while it frees itself
    // after closing; both ways have to catch the error.
    form->destroy_error = "无法写入文件[Proxy.ini]";
  }
  EXPECT_EQ(reported.Texts(), (std::vector<std::string>{"无法写入文件[Proxy.ini]"}));
  auto* form = MakeModuleForm<TfrmTestSpeed>().release();
  form->destroyed_count = &destroyed;
  form->destroy_error = "文件只读";
  form->Show();
  const TAliveGuard alive(*form);
  form->OnClose = [](TComponent&, TCloseAction& action) { action = TCloseAction::caFree; };
  form->Close();
  ASSERT_TRUE(WaitFor([&] { return !alive; })) << "a deferred free frees it too";
  // Two forms and a count of two: a hook that throws is not run again.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(reported.Texts(), (std::vector<std::string>{"无法写入文件[Proxy.ini]", "文件只读"}));
}

}  // namespace
}  // namespace quorvel
