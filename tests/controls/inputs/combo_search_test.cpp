#include <gtest/gtest.h>

#include "base/encoding.h"
#include "controls/flat_combo_box.h"
#include "input_fixture.h"

namespace quorvel {
namespace {

const std::vector<std::string> kCities = {"Shanghai", "Sale", "Sun", "Uruguay", "中国", "中文", "SHENZHEN"};

struct TComboWindow : TInputWindow {
  TW7ComboBox& combo = Place<TW7ComboBox>(20, 20, 180, 24);
  TW7ComboBox& other = Place<TW7ComboBox>(20, 80, 180, 24);
  int matches = 0;
  int changes = 0;
  int beeps = 0;
  explicit TComboWindow(TComboBoxStyle style) {
    combo.SetStyle(style);
    combo.SetItems(kCities);
    combo.OnMatch = [this](TComponent&) { ++matches; };
    combo.OnChange = [this](TComponent&) { ++changes; };
    Show();
  }
  std::wstring Text() const { return ToWide(combo.Text()); }
  std::wstring Selected() const {
    const std::wstring text = Text();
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
  EXPECT_EQ(window.combo.SearchText(), "su");
  // Backspace on a prefix of one character selects the first item and forgets the prefix.
  PressKey(VK_BACK);
  EXPECT_EQ(window.combo.SearchText(), "s");
  PressKey(VK_BACK);
  EXPECT_EQ(window.combo.ItemIndex(), 0);
  EXPECT_EQ(window.combo.SearchText(), "");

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
  window.combo.SetDroppedDown(true);
  Settle();
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(window.combo.DroppedDown());
  EXPECT_EQ(window.combo.ItemIndex(), 3);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(window.combo.ItemIndex(), 0);
}

TEST(ListSearch, AReadOnlyListIgnoresKeysTypingAndTheWheel) {
  TComboWindow window(TComboBoxStyle::csDropDownList);
  window.combo.SetItemIndex(2);
  window.combo.SetReadOnly(true);
  ASSERT_TRUE(FocusByClick(window.combo, 20, 8));
  EXPECT_FALSE(window.combo.DroppedDown());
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
  TypeText(L"u");
  EXPECT_EQ(window.Text(), L"Sun");
  EXPECT_EQ(window.Selected(), L"n");
  EXPECT_EQ(window.matches, 2);
  // Backspace shortens the prefix and completes again.
  PressKey(VK_BACK);
  EXPECT_EQ(window.combo.SearchText(), "s");
  EXPECT_EQ(window.Text(), L"Shanghai");

  window.combo.SetText("");
  window.combo.SetItemIndex(-1);
  TypeText(L"中");
  EXPECT_EQ(window.Text(), L"中国");
  EXPECT_EQ(window.Selected(), L"国");
  TypeText(L"文");
  EXPECT_EQ(window.Text(), L"中文");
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
  PressKey(VK_ESCAPE);
  EXPECT_EQ(window.combo.ItemIndex(), -1);
  EXPECT_GT(window.changes, changes);
}

TEST(Completion, ReadOnlyLetsOnlyCopyThrough) {
  TComboWindow window(TComboBoxStyle::csDropDown);
  window.combo.SetItemIndex(0);
  window.combo.SetReadOnly(true);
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
  for (const auto& keys : std::vector<std::vector<WORD>>{{'V', VK_CONTROL}, {VK_INSERT, VK_SHIFT}}) {
    window.combo.SetText("");
    ASSERT_TRUE(OpenClipboard(window.form.Handle()));
    EmptyClipboard();
    const std::wstring text = L"Uru";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    PressKey(keys[0], {keys[1]});
    EXPECT_EQ(window.Text(), L"Uruguay");
    EXPECT_EQ(window.Selected(), L"guay");
  }
}

}  // namespace
}  // namespace quorvel
