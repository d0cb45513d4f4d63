/*
 * Checks TW7Key, which turns Enter and the arrow keys into focus moves between a form's controls,
 * and Enter in a grid into a step to the next cell. TNavigationWindow logs the keys that the
 * form's own handler receives, so a test can compare what the handler saw with where the focus
 * went.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "controls/flat_edit.h"
#include "controls/key_navigation.h"
#include "input_fixture.h"
#include "toolkit/grid.h"

namespace quorvel {
namespace {

struct TNavigationWindow : TInputWindow {
  TW7Edit& first = Place<TW7Edit>(100, 20, 150, 22);
  TW7Edit& second = Place<TW7Edit>(100, 60, 150, 22);
  TW7Edit& third = Place<TW7Edit>(100, 100, 150, 22);
  TCustomGrid& grid = Place<TCustomGrid>(20, 150, 320, 100);
  TW7Key& keys;
  std::string seen;
  TNavigationWindow() : keys(Make<TW7Key>(form)) {
    grid.SetColCount(3);
    grid.SetRowCount(2);
    // The form's own handler was there first and keeps running first.
    form.OnKeyDown = [this](TComponent&, WORD& key, TShiftState) {
      // The mark tells whether the focus was still on the first edit when the handler ran.
      // "13@first " therefore means that Enter was logged before the focus moved on.
      seen += std::to_string(key) + (form.ActiveControl() == &first ? "@first " : " ");
    };
    keys.SetActive(true);
    Show();
  }
};

TEST(KeyNavigation, EnterAndTheArrowsMoveThroughTheFormAndEnterTypesNothing) {
  TNavigationWindow window;
  ASSERT_TRUE(FocusByClick(window.first));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return window.second.Focused(); }));
  EXPECT_EQ(window.seen, "13@first ");
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return window.third.Focused(); }));
  PressKey(VK_UP);
  EXPECT_TRUE(WaitFor([&] { return window.second.Focused(); }));
  EXPECT_EQ(window.first.Text() + window.second.Text() + window.third.Text(), "");

  // Held modifiers move nothing.
  PressKey(VK_RETURN, {VK_SHIFT});
  PressKey(VK_DOWN, {VK_CONTROL});
  Settle();
  EXPECT_TRUE(window.second.Focused());

  // With Enter alone, the arrows are the controls' own.
  window.keys.SetOptions(moEnter);
  PressKey(VK_DOWN);
  Settle();
  EXPECT_TRUE(window.second.Focused());
  // Inactive, it leaves everything to the form's own handler.
  window.keys.SetActive(false);
  PressKey(VK_RETURN);
  Settle();
  EXPECT_TRUE(window.second.Focused());
  // Modifiers are key presses of their own: 16 13 is Shift+Enter and 17 40 is Ctrl+Down. The last
  // 40 and 13 are the keys pressed with moEnter alone and while inactive, so the handler still
  // gets keys that move nothing.
  EXPECT_EQ(window.seen, "13@first 40 38 16 13 17 40 40 13 ");
}

TEST(KeyNavigation, EnterInAGridMovesToTheNextCellOnlyWithTabGrid) {
  TNavigationWindow window;
  wchar_t typed = 0;
  window.grid.OnKeyPress = [&](TComponent&, wchar_t& key) { typed = key; };
  ASSERT_TRUE(FocusByClick(window.grid, 10, 10));
  PressKey(VK_RETURN);
  EXPECT_EQ(window.grid.Col(), 1);
  EXPECT_EQ(typed, 0);
  // With three columns, the next two presses go from column 1 to 2 and then wrap to column 0 of
  // row 1.
  PressKey(VK_RETURN);
  PressKey(VK_RETURN);
  EXPECT_EQ(window.grid.Row(), 1);
  EXPECT_EQ(window.grid.Col(), 0);
  EXPECT_TRUE(window.grid.Focused());

  // Without TabGrid the cell stays put and Enter arrives at the grid's OnKeyPress as a character.
  window.keys.SetTabGrid(false);
  PressKey(VK_RETURN);
  EXPECT_EQ(window.grid.Col(), 0);
  EXPECT_EQ(typed, VK_RETURN);
}

TEST(KeyNavigation, ASecondOneOnAFormIsRefusedAndTheFirstGoesOnWorking) {
  TNavigationWindow window;
  try {
    Make<TW7Key>(window.form);
    FAIL() << "a second one was made";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "只能创建一个 TW7Key 的实例!");
  }
  ASSERT_TRUE(FocusByClick(window.first));
  // The failed construction must not have disturbed the key handling that the first instance set
  // up.
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return window.second.Focused(); }));
}

}  // namespace
}  // namespace quorvel
