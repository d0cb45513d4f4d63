/*
 * Checks how a combo box turns typed characters into a selected item, and how it reacts to the
 * wheel, limits, sizes and painting. The list-only style gathers the characters into a prefix and
 * selects the first item that begins with it; the editable style also writes the item into the
 * edit and selects the part that was not typed. Each test builds a window with a combo filled from
 * one list of cities and a second combo to take the focus. A click opens a list-only combo, so
 * those tests close it again before they send keys.
 */
#include <gtest/gtest.h>

#include "base/encoding.h"
#include "controls/flat_combo_box.h"
#include "input_fixture.h"
#include "toolkit/image_list.h"

namespace quorvel {
namespace {

// The order matters, as the first match wins: "s" gives Shanghai at 0 although Sale, Sun and
// SHENZHEN fit too, and "sh" still does. SHENZHEN at 6 is reached only by "she". A reordered list
// would break the indexes expected below.
const std::vector<std::string> kCities = {"Shanghai", "Sale", "Sun", "Uruguay", "中国", "中文", "SHENZHEN"};

// Counts the invalid keys in place of beeping.
struct TCountingCombo : TW7ComboBox {
  using TW7ComboBox::TW7ComboBox;
  int beeps = 0;
  void InvalidKey() override { ++beeps; }
};

struct TComboWindow : TInputWindow {
  TCountingCombo& combo = Place<TCountingCombo>(20, 20, 180, 24);
  TW7ComboBox& other = Place<TW7ComboBox>(20, 80, 180, 24);
  int matches = 0;
  int changes = 0;
  explicit TComboWindow(TComboBoxStyle style) {
    combo.SetStyle(style);
    combo.SetItems(kCities);
    // The handlers are attached after the items are filled in, so the counters start at 0 whatever
    // the filling raises.
    combo.OnMatch = [this](TComponent&) { ++matches; };
    combo.OnChange = [this](TComponent&) { ++changes; };
    Show();
  }
  std::wstring Text() const { return ToWide(combo.Text()); }
  std::wstring Selected() const {
    const std::wstring text = Text();
    // substr throws when the start lies beyond the end, hence the clamp; a length that is too
    // great is simply cut. The text is wide, so a Chinese character is one position.
    return text.substr(std::min<size_t>(combo.SelStart(), text.size()), combo.SelLength());
  }
};

TEST(ListSearch, TypedCharactersGatherIntoAPrefixThatSelectsTheFirstItem) {
  TComboWindow window(TComboBoxStyle::csDropDownList);
  ASSERT_TRUE(FocusByClick(window.combo, 20, 8));
  window.combo.SetDroppedDown(false);
  Settle();

  TypeText(L"s");
  EXPECT_EQ(window.combo.ItemIndex(), 0);
  TypeText(L"u");
  EXPECT_EQ(window.combo.Text(), "Sun");
  // No item begins with "sux": the selection and the prefix stay.
  TypeText(L"x");
  EXPECT_EQ(window.combo.Text(), "Sun");
  // The refused x was not added to the prefix, so the next Backspace goes from "su" to "s" and not
  // from "sux" to "su".
  EXPECT_EQ(window.combo.SearchText(), "su");
  EXPECT_EQ(window.combo.beeps, 1);
  // Backspace on a prefix of one character selects the first item and forgets the prefix.
  PressKey(VK_BACK);
  EXPECT_EQ(window.combo.SearchText(), "s");
  PressKey(VK_BACK);
  EXPECT_EQ(window.combo.ItemIndex(), 0);
  EXPECT_EQ(window.combo.SearchText(), "");
  // On no prefix at all it beeps once and selects the first item.
  window.combo.SetItemIndex(3);
  const int changes = window.changes;
  PressKey(VK_BACK);
  EXPECT_EQ(window.combo.ItemIndex(), 0);
  EXPECT_GT(window.changes, changes);
  EXPECT_EQ(window.combo.SearchText(), "");
  // One beep came from the refused x and one from the Backspace on the empty prefix; the two that
  // shortened a prefix added none.
  EXPECT_EQ(window.combo.beeps, 2);

  TypeText(L"中文");
  EXPECT_EQ(window.combo.Text(), "中文");
  EXPECT_EQ(window.combo.SearchText(), "中文");
}

TEST(ListSearch, ThePrefixIsForgottenAfterAPauseAndWhenTheFocusGoes) {
  TComboWindow window(TComboBoxStyle::csDropDownList);
  ASSERT_TRUE(FocusByClick(window.combo, 20, 8));
  window.combo.SetDroppedDown(false);
  Settle();
  TypeText(L"s");
  ASSERT_TRUE(WaitFor([&] { return window.combo.SearchText().empty(); }));
  // Were the "s" still held, this would make "su" and select Sun. Uruguay shows that a new prefix
  // has begun.
  TypeText(L"u");
  EXPECT_EQ(window.combo.Text(), "Uruguay");

  ASSERT_TRUE(FocusByClick(window.other, 20, 8));
  ASSERT_TRUE(FocusByClick(window.combo, 20, 8));
  window.combo.SetDroppedDown(false);
  Settle();
  TypeText(L"s");
  EXPECT_EQ(window.combo.Text(), "Shanghai");
}

TEST(ListSearch, EscapeFirstClosesTheListThenSelectsTheFirstItem) {
  TComboWindow window(TComboBoxStyle::csDropDownList);
  ASSERT_TRUE(FocusByClick(window.combo, 20, 8));
  window.combo.SetDroppedDown(false);
  window.combo.SetItemIndex(3);
  int close_ups = 0;
  // Attached only after the first closing, so that it counts just the one caused by Escape.
  window.combo.OnCloseUp = [&](TComponent&) { ++close_ups; };
  window.combo.SetDroppedDown(true);
  Settle();
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(window.combo.DroppedDown());
  EXPECT_EQ(window.combo.ItemIndex(), 3);
  EXPECT_EQ(close_ups, 1);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(window.combo.ItemIndex(), 0);
}

TEST(ListSearch, AReadOnlyListIgnoresKeysTypingAndTheWheel) {
  TComboWindow window(TComboBoxStyle::csDropDownList);
  window.combo.SetItemIndex(2);
  window.combo.SetReadOnly(true);
  // A press neither opens the list nor takes the focus.
  ClickAt(ScreenPoint(window.combo, 20, 8));
  EXPECT_FALSE(window.combo.DroppedDown());
  // The click was refused, so the focus is given by code; without it the keys would go elsewhere
  // and the checks below would prove nothing.
  window.combo.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return window.combo.Focused(); }));
  // Item 2 has neighbours on both sides, so a movement key that got through would show, whichever
  // way it goes.
  for (WORD key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, VK_END, VK_F4}) PressKey(key);
  TypeText(L"u");
  EXPECT_EQ(window.combo.ItemIndex(), 2);
  EXPECT_FALSE(window.combo.DroppedDown());
}

TEST(Completion, TypingCompletesTheFirstItemAndSelectsItsTail) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  ASSERT_TRUE(FocusByClick(window.combo));
  TypeText(L"s");
  EXPECT_EQ(window.Text(), L"Shanghai");
  EXPECT_EQ(window.Selected(), L"hanghai");
  EXPECT_EQ(window.matches, 1);
  // The letter replaces the selected tail, which leaves "Su", and that is completed anew to Sun.
  TypeText(L"u");
  EXPECT_EQ(window.Text(), L"Sun");
  EXPECT_EQ(window.Selected(), L"n");
  EXPECT_EQ(window.matches, 2);
  // Backspace shortens the prefix and completes again.
  PressKey(VK_BACK);
  // In a plain edit Backspace would only remove the selected tail. Here the prefix loses its last
  // letter too, or the same item would be completed again and again.
  EXPECT_EQ(window.combo.SearchText(), "s");
  EXPECT_EQ(window.Text(), L"Shanghai");
  // An emptied edit, or an empty text set, completes nothing.
  PressKey(VK_BACK);
  EXPECT_EQ(window.Text(), L"");
  EXPECT_EQ(window.combo.ItemIndex(), -1);
  // Every item begins with the empty string, so completing an empty text would put Shanghai back
  // each time the edit is cleared.
  window.combo.SetText("Sun");
  window.combo.SetText("");
  EXPECT_EQ(window.Text(), L"");
  window.combo.SetItemIndex(-1);
  TypeText(L"中");
  EXPECT_EQ(window.Text(), L"中国");
  EXPECT_EQ(window.Selected(), L"国");
  TypeText(L"文");
  EXPECT_EQ(window.Text(), L"中文");
  // The prefix is shortened by a whole character, not by a byte of it.
  PressKey(VK_BACK);
  EXPECT_EQ(window.combo.SearchText(), "中");
  EXPECT_EQ(window.Text(), L"中国");
}

TEST(Completion, AnUnmatchedCharacterStandsOnlyWithAllowEdit) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  ASSERT_TRUE(FocusByClick(window.combo));
  TypeText(L"shx");
  // The typed letters stand as typed, and the completed tail goes.
  EXPECT_EQ(window.Text(), L"shx");
  EXPECT_EQ(window.combo.ItemIndex(), -1);

  window.combo.SetAllowEdit(false);
  window.combo.SetText("");
  // The same keys as above, but now the x is refused: the prefix stays "sh" and its completion
  // stands.
  TypeText(L"shx");
  EXPECT_EQ(window.Text(), L"Shanghai");
  EXPECT_EQ(window.combo.SearchText(), "sh");
  // Delete works only on the whole text.
  window.combo.SelectText(2, 2);
  PressKey(VK_DELETE);
  EXPECT_EQ(window.Text(), L"Shanghai");
  window.combo.SelectText(0, 8);
  PressKey(VK_DELETE);
  EXPECT_EQ(window.Text(), L"");
}

TEST(Completion, KeepSearchCaseKeepsTheLettersAsTyped) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  window.combo.SetKeepSearchCase(true);
  ASSERT_TRUE(FocusByClick(window.combo));
  // "sH" completes Shanghai first, and the e moves on to SHENZHEN. The three typed letters stay as
  // they are and only the rest, "NZHEN", comes from the item.
  TypeText(L"sHe");
  EXPECT_EQ(window.Text(), L"sHeNZHEN");
  EXPECT_EQ(window.Selected(), L"NZHEN");
}

TEST(Completion, EscapeWithTheListClosedDropsTheSelection) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  ASSERT_TRUE(FocusByClick(window.combo));
  TypeText(L"sa");
  ASSERT_EQ(window.combo.ItemIndex(), 1);
  const int changes = window.changes;
  // Escape leaves nothing selected here, where the list-only style goes to the first item.
  PressKey(VK_ESCAPE);
  EXPECT_EQ(window.combo.ItemIndex(), -1);
  EXPECT_GT(window.changes, changes);
}

TEST(Completion, ReadOnlyLetsOnlyCopyThrough) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  window.combo.SetItemIndex(0);
  window.combo.SetReadOnly(true);
  // A read-only combo of this style still takes the focus on a click, unlike a list-only one.
  ASSERT_TRUE(FocusByClick(window.combo));
  TypeText(L"u");
  PressKey(VK_BACK);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN, {VK_MENU});
  EXPECT_EQ(window.Text(), L"Shanghai");
  EXPECT_FALSE(window.combo.DroppedDown());
}

TEST(Completion, PastedTextIsCompletedWhenItBeginsAnItem) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  ASSERT_TRUE(FocusByClick(window.combo));
  // Each entry is a key and its modifier, for the two usual ways to paste.
  for (const auto& keys : std::vector<std::vector<WORD>>{{'V', VK_CONTROL}, {VK_INSERT, VK_SHIFT}}) {
    window.combo.SetText("");
    PutOnClipboard(window.form.Handle(), L"Uru");
    PressKey(keys[0], {keys[1]});
    EXPECT_EQ(window.Text(), L"Uruguay");
    EXPECT_EQ(window.Selected(), L"guay");
  }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST(FlatCombo, SetTextNoCompletePutsCompletionBackAsItWas) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  window.combo.SetText("Sh");
  EXPECT_EQ(window.Text(), L"Shanghai");
  window.combo.SetTextNoComplete("Su");
  EXPECT_EQ(window.Text(), L"Su");
  EXPECT_TRUE(window.combo.AutoComplete());
  // The second half starts with completion off, since a setter that simply switched it on at the
  // end would pass the first half.
  window.combo.SetAutoComplete(false);
  window.combo.SetTextNoComplete("Sa");
  EXPECT_EQ(window.Text(), L"Sa");
  EXPECT_FALSE(window.combo.AutoComplete());
}

TEST(FlatCombo, TheWheelStepsThroughTheItemsAndStopsAtTheEnds) {
  TComboWindow window(TComboBoxStyle::csDropDownList);
  ASSERT_TRUE(FocusByClick(window.combo, 20, 8));
  window.combo.SetDroppedDown(false);
  Settle();
  const auto wheel = [&](int notches) { TurnWheel(ScreenPoint(window.combo, 20, 8), notches); };
  struct Step {
    int from;
    int notches;
    int to;
    bool events;
  };
  const int last = static_cast<int>(kCities.size()) - 1;
  // At either end a further notch moves nothing and raises no event. With nothing selected, a
  // notch upwards lands on item 0, also without an event. Here a positive count goes down the
  // list, while in the deltas below a negative one does.
  for (const Step& step : {Step{0, 1, 1, true}, Step{last, 1, last, false}, Step{3, -1, 2, true}, Step{0, -1, 0, false},
                           Step{-1, -1, 0, false}}) {
    window.combo.SetItemIndex(step.from);
    const int changes = window.changes;
    wheel(step.notches);
    EXPECT_EQ(window.combo.ItemIndex(), step.to) << step.from;
    EXPECT_EQ(window.changes > changes, step.events) << step.from;
  }
  // One item a notch: parts of a notch add up, and what is left waits for the next turn.
  window.combo.SetItemIndex(0);
  struct Turn {
    int delta;
    int to;
  };
  // Two turns of -60 make one notch and step from 0 to 1. Near the end, -60 is held back and -90
  // brings it to -150: one step to item 4, with -30 left over.
  for (const Turn& turn : {Turn{-60, 0}, Turn{-60, 1}, Turn{-120, 2}, Turn{-240, 4}, Turn{60, 4}, Turn{60, 3},
                           Turn{-60, 3}, Turn{-90, 4}}) {
    const int changes = window.changes;
    const int from = window.combo.ItemIndex();
    TurnWheelBy(ScreenPoint(window.combo, 20, 8), turn.delta);
    EXPECT_EQ(window.combo.ItemIndex(), turn.to) << turn.delta << " to " << turn.to;
    EXPECT_EQ(window.changes > changes, turn.to != from) << turn.delta << " to " << turn.to;
  }
  window.combo.SetReadOnly(true);
  // Read-only stops the user and not the program: the index can still be set by code, and only the
  // wheel is ignored.
  window.combo.SetItemIndex(2);
  wheel(1);
  EXPECT_EQ(window.combo.ItemIndex(), 2);
}

TEST(FlatCombo, LeavingWithAnUnlistedTextRaisesNotInList) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  int not_in_list = 0;
  window.combo.OnNotInList = [&](TComponent&) { ++not_in_list; };
  // The expected number is a running total. "sun" counts as listed despite its small s; "qq"
  // begins no item, so it stands as typed and is reported on leaving.
  for (const auto& [typed, expected] : std::vector<std::pair<std::wstring, int>>{{L"", 0}, {L"sun", 0}, {L"qq", 1}}) {
    ASSERT_TRUE(FocusByClick(window.combo));
    window.combo.SetText("");
    TypeText(typed);
    ASSERT_TRUE(FocusByClick(window.other));
    EXPECT_EQ(not_in_list, expected) << FromWide(typed);
  }
}

TEST(FlatCombo, TheByteLimitCountsChineseAsTwo) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  window.combo.SetMaxLength(5);
  // Completion would add characters of its own to the typed ones. Without it the sum is plain: 2 +
  // 2 + 1 fills the limit of 5, and the characters after the "a" find no room.
  window.combo.SetAutoComplete(false);
  ASSERT_TRUE(FocusByClick(window.combo));
  TypeText(L"中文a中b");
  EXPECT_EQ(window.Text(), L"中文a");
}

TEST(FlatCombo, TheListWidthSurvivesANewWindowAndValuesStandBesideTheItems) {
  TComboWindow window(TComboBoxStyle::csDropDownList);
  window.combo.SetDropDownWidth(300);
  window.combo.RecreateWnd();
  EXPECT_EQ(SendMessageW(window.combo.Handle(), CB_GETDROPPEDWIDTH, 0, 0), 300);
  // A width given before the window exists is the window's when it comes.
  for (int width : {260, 0}) {
    auto& early = Make<TW7ComboBox>(window.form);
    early.SetDropDownWidth(width);
    early.SetBounds(20, 140, 180, 24);
    early.SetParent(&window.form);
    const LRESULT dropped = SendMessageW(early.Handle(), CB_GETDROPPEDWIDTH, 0, 0);
    // Zero stands for no width of its own: the list is then as wide as the combo.
    EXPECT_EQ(dropped, width ? width : early.Width()) << width;
    early.Free();
  }

  window.combo.SetItems({"上海", "深圳"});
  // Values pair with items by index. For the empty second one GetValue gives the empty value
  // itself, while GetItemValue falls back on the item's text.
  window.combo.SetValues({"SH", ""});
  window.combo.SetItemIndex(1);
  EXPECT_EQ(window.combo.GetValue(), "");
  EXPECT_EQ(window.combo.GetItemValue(1), "深圳");
  window.combo.SetValue("SH");
  EXPECT_EQ(window.combo.ItemIndex(), 0);
  // A value that no item has clears the selection and does not keep the old one.
  window.combo.SetValue("none");
  EXPECT_EQ(window.combo.ItemIndex(), -1);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST(FlatCombo, OnlyTheOwnerDrawnStylesTakeAnItemHeight) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  const auto dropped_height = [&] {
    RECT rect{};
    SendMessageW(window.combo.Handle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect.bottom - rect.top;
  };
  // The window is made anew before measuring too, so that both measurements come from a window
  // built the same way.
  window.combo.RecreateWnd();
  const int item_height = window.combo.ItemHeight();
  const LONG list_height = dropped_height();
  window.combo.SetItemHeight(item_height + 20);
  window.combo.RecreateWnd();
  EXPECT_EQ(window.combo.ItemHeight(), item_height);
  EXPECT_EQ(dropped_height(), list_height);

  window.combo.SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  window.combo.SetItemHeight(30);
  EXPECT_EQ(window.combo.ItemHeight(), 30);
  // Index 0 asks for the height of a list item; -1 would ask for that of the selection field.
  EXPECT_EQ(SendMessageW(window.combo.Handle(), CB_GETITEMHEIGHT, 0, 0), 30);
}

TEST(FlatCombo, AnImageOfTheListReplacesTheArrowAndAReadOnlyComboShowsNoButton) {
  TComboWindow window(TComboBoxStyle::csDropDownList);
  window.combo.SetFlatButtonColor(0xF0D9BE);
  auto& images = Make<TImageList>(window.form, 8, 8);
  TBitmap strip(24, 8);
  // Each cell of the strip has its own colour, so one pixel on the screen tells which image was
  // drawn.
  for (const auto& [cell, color] : {std::pair{0, 0x00FF00}, {1, 0x0000FF}, {2, 0xFF0000}}) {
    strip.Canvas().Brush().SetColor(color);
    strip.Canvas().FillRect({cell * 8, 0, cell * 8 + 8, 8});
  }
  images.AddMasked(strip, clFuchsia);
  window.combo.SetImages(&images);
  window.combo.SetImageIndex(2);
  // Mouse and focus are both taken away, so that the button is painted at rest.
  MoveMouseTo(ScreenPoint(window.form, 500, 300));
  ASSERT_TRUE(FocusByClick(window.other));
  window.combo.Repaint();
  Settle();
  const int left = window.combo.ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - 2;
  EXPECT_EQ(ScreenPixel(window.combo, left + 1, 2), 0xFF0000);
  ASSERT_TRUE(FocusByClick(window.combo, 20, 8));
  ASSERT_TRUE(WaitFor([&] { return window.combo.DroppedDown(); }));
  window.combo.Repaint();
  Settle();
  // While the list is open the image is drawn one pixel further right and down. The point that
  // showed it before now shows the button's colour, and the image begins at the next one.
  EXPECT_EQ(ScreenPixel(window.combo, left + 1, 2), 0xF0D9BE);
  EXPECT_EQ(ScreenPixel(window.combo, left + 2, 3), 0xFF0000);
  window.combo.SetDroppedDown(false);

  // The combo must drop its pointer when the list is destroyed, or the next repaint would use a
  // freed object.
  images.Free();
  EXPECT_EQ(window.combo.Images(), nullptr);
  window.combo.SetReadOnly(true);
  window.combo.Repaint();
  Settle();
  // Samples every third pixel across the button's place at half height; only the combo's own
  // colour may be there.
  for (int x = left; x < window.combo.ClientWidth() - 2; x += 3) {
    EXPECT_EQ(ScreenPixel(window.combo, x, window.combo.ClientHeight() / 2), ColorToRGB(window.combo.Color())) << x;
  }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST(FlatCombo, TabOnEnterMovesOnFromBothStyleFamilies) {
  // In the editable style the "n" of Sun is still a selected tail when Enter comes, and it must
  // survive the move to the next control.
  for (const TComboBoxStyle style : {TComboBoxStyle::csDropDown, TComboBoxStyle::csDropDownList}) {
    TComboWindow window(style);
    window.combo.SetTabOnEnter(true);
    ASSERT_TRUE(FocusByClick(window.combo, 20, 8));
    window.combo.SetDroppedDown(false);
    Settle();
    TypeText(L"su");
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return window.other.Focused(); }));
    EXPECT_EQ(window.combo.Text(), "Sun");
  }
}

}  // namespace
}  // namespace quorvel
