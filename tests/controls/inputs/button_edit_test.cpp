/*
 * Puts a field with two buttons in its right edge through clicks, key presses and typing, and
 * checks its text, its click events and its layout. Each test builds its own window, which holds
 * the button edit, a plain field that can take the focus away, and two counters raised by the
 * click handlers. Where keys matter, the edit is clicked first so that it has the focus. The
 * layout and glyph tests need none of this and read the control directly.
 */
#include <gtest/gtest.h>

#include "controls/button_edit.h"
#include "input_fixture.h"

namespace quorvel {
namespace {

struct TButtonEditWindow : TInputWindow {
  TW7ButtonEdit& edit = Place<TW7ButtonEdit>(100, 20, 177, 22);
  TW7Edit& other = Place<TW7Edit>(100, 80, 177, 22);
  int clicks = 0;
  int alt_clicks = 0;
  TButtonEditWindow() {
    // The handlers capture this, so they count in this very window object and must not outlive it.
    edit.OnButtonClick = [this](TComponent&) { ++clicks; };
    edit.OnAltBtnClick = [this](TComponent&) { ++alt_clicks; };
    Show();
  }
};

TEST(ButtonEdit, ShortcutsClickTheirButtonAndTheirCharacterIsNotTyped) {
  TButtonEditWindow window;
  ASSERT_TRUE(FocusByClick(window.edit));
  PressKey(VK_F4);
  EXPECT_EQ(window.clicks, 1);
  // The modifier is part of the match: Ctrl+F4 is not F4, so the count stays at 1.
  PressKey(VK_F4, {VK_CONTROL});
  EXPECT_EQ(window.clicks, 1);

  window.edit.SetButtonShortCut('K');
  window.edit.SetAltBtnVisible(true);
  window.edit.SetAltBtnShortCut(ShortCutOf('L', ssCtrl));
  // The j is typed as usual, while the k is taken as the shortcut: it raises the count from 1 to 2
  // and leaves no letter behind.
  TypeText(L"jk");
  EXPECT_EQ(window.clicks, 2);
  EXPECT_EQ(window.edit.Text(), "j");
  PressKey('L', {VK_CONTROL});
  EXPECT_EQ(window.alt_clicks, 1);
}

TEST(ButtonEdit, WithoutKeyEditingOnlyTheButtonsChangeTheValue) {
  TButtonEditWindow window;
  window.edit.SetText("上海");
  window.edit.SetAllowKeyEdit(false);
  ASSERT_TRUE(FocusByClick(window.edit));
  // End and Home put the caret where Backspace and Delete would each have a character to remove,
  // so an unchanged text shows that the key was refused.
  PressKey(VK_END);
  TypeText(L"a中");
  PressKey(VK_BACK);
  PressKey(VK_HOME);
  PressKey(VK_DELETE);
  window.edit.SelectAll();
  PressKey('X', {VK_CONTROL});
  PutOnClipboard(window.form.Handle(), L"paste");
  PressKey('V', {VK_CONTROL});
  PressKey(VK_INSERT, {VK_SHIFT});
  EXPECT_EQ(window.edit.Text(), "上海");
  PressKey(VK_F4);
  EXPECT_EQ(window.clicks, 1);
}

TEST(ButtonEdit, APressOnAButtonFocusesTheFieldFirst) {
  TButtonEditWindow window;
  ASSERT_TRUE(FocusByClick(window.other));
  bool focused_at_click = false;
  // Replaces the counter with a probe, because a look at the focus after the click could not tell
  // whether it came before the event or after it.
  window.edit.OnButtonClick = [&](TComponent&) { focused_at_click = window.edit.Focused(); };
  const TW7ButtonPair& pair = window.edit.Pair();
  ClickAt(ScreenPoint(pair, 8, 8));
  EXPECT_TRUE(focused_at_click);
  EXPECT_TRUE(window.edit.Focused());
}

TEST(ButtonEdit, TheButtonsStandInTheRightEdgeAndTheTextStopsBeforeThem) {
  TButtonEditWindow window;
  TW7ButtonPair& pair = window.edit.Pair();
  const auto right_margin = [&] { return HIWORD(SendMessageW(window.edit.Handle(), EM_GETMARGINS, 0, 0)); };
  EXPECT_EQ(pair.Width(), 17);
  EXPECT_EQ(pair.Left(), 177 - 17 - 4);
  // The margin is the width of the visible buttons plus 2: 17 + 2 here, and 13 + 2 = 15 further
  // down.
  EXPECT_EQ(right_margin(), 19);
  window.edit.SetAltBtnVisible(true);
  EXPECT_EQ(pair.Width(), 34);
  EXPECT_EQ(pair.AltButton().Left(), 17);
  // Only the alternate button: it moves to the pair's left edge, and the margin shrinks to its width.
  window.edit.SetButtonVisible(false);
  window.edit.SetAltBtnWidth(13);
  EXPECT_EQ(pair.AltButton().Left(), 0);
  EXPECT_EQ(right_margin(), 15);

  // A field lower than a line of its font grows to exactly that.
  const int line = FontLineHeight(window.edit.Font());
  window.edit.SetAutoSize(false);
  window.edit.SetHeight(line - 5);
  EXPECT_EQ(window.edit.Height(), line);
  window.edit.SetHeight(line + 6);
  EXPECT_EQ(window.edit.Height(), line + 6);
}

TEST(ButtonEdit, AGlyphOfTheCallersMakesTheKindCustomAndAKindBringsItsGlyphBack) {
  TButtonEditWindow window;
  // A width of 12 differs from the 14 and 16 of the kinds tested here, so the width alone tells
  // whose glyph is shown.
  TBitmap glyph(12, 12);
  window.edit.SetButtonGlyph(glyph);
  EXPECT_EQ(window.edit.ButtonKind(), TButtonKind::bkCustom);
  EXPECT_EQ(window.edit.ButtonGlyph().Width(), 12);
  window.edit.SetButtonKind(TButtonKind::bkLookup);
  EXPECT_EQ(window.edit.ButtonGlyph().Width(), 16);
  for (auto [kind, size] : {std::pair{TButtonKind::bkDropDown, 14},
                            {TButtonKind::bkCalendar, 14},
                            {TButtonKind::bkAccept, 16},
                            {TButtonKind::bkCalc, 16}}) {
    window.edit.SetButtonKind(kind);
    EXPECT_EQ(window.edit.ButtonGlyph().Width(), size);
    EXPECT_EQ(window.edit.ButtonGlyph().Height(), size);
  }
  // The cache keeps one bitmap a kind; each button has its own copy.
  EXPECT_EQ(&GetButtonKindBitmap(TButtonKind::bkFind), &GetButtonKindBitmap(TButtonKind::bkFind));
  // The loop ended on bkCalc, so both sides are bitmaps of the same kind and only a copy can have
  // another handle.
  EXPECT_NE(window.edit.ButtonGlyph().Handle(), GetButtonKindBitmap(TButtonKind::bkCalc).Handle());
}

}  // namespace
}  // namespace quorvel
