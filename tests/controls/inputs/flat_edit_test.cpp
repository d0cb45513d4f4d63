#include <gtest/gtest.h>

#include "base/encoding.h"
#include "controls/button_edit.h"
#include "controls/flat_combo_box.h"
#include "controls/flat_edit.h"
#include "controls/flat_memo.h"
#include "controls/spin_edit.h"
#include "input_fixture.h"
#include "toolkit/label.h"

namespace quorvel {
namespace {

TEST(BoundLabel, StandsLeftCentredOrAboveTheField) {
  struct Case {
    TLabelPosition position;
    TSize label;
    bool centred;
    TPoint expected;
  };
  const TRect field = Bounds(128, 100, 177, 20);
  for (const Case& c : {Case{TLabelPosition::lpLeft, {48, 12}, true, {72, 104}},
                        Case{TLabelPosition::lpAbove, {48, 12}, true, {128, 80}},
                        Case{TLabelPosition::lpLeft, {48, 25}, true, {72, 98}},
                        Case{TLabelPosition::lpLeft, {48, 25}, false, {72, 104}}}) {
    EXPECT_EQ(BoundLabelPoint(field, c.label, c.position, 8, c.centred), c.expected);
  }
}

TEST(BoundLabel, FollowsTheFieldItsTextAndItsVisibility) {
  TInputWindow window;
  auto& edit = window.Place<TW7Edit>(128, 100, 177, 20);
  edit.SetCaption("交易账号");
  const TBoundLabel& label = *edit.EditLabel();
  EXPECT_EQ(label.Parent(), &window.form);
  EXPECT_GT(label.Width(), 20);
  EXPECT_EQ(label.Left(), 128 - 8 - label.Width());
  edit.SetLeft(200);
  EXPECT_EQ(label.Left(), 200 - 8 - label.Width());
  edit.SetLabelPosition(TLabelPosition::lpAbove);
  EXPECT_EQ(label.Top(), edit.Top() - label.Height() - 8);
  edit.Hide();
  EXPECT_FALSE(label.Visible());
  edit.Show();
  EXPECT_TRUE(label.Visible());
  edit.SetEnabled(false);
  EXPECT_FALSE(label.Enabled());
}

// A caption given while the window is built, or one that wraps, still sizes the label and places it again.
TEST(BoundLabel, SizesItselfAfterLoadingAndAWrappedOneKeepsItsWidth) {
  TInputWindow window;
  window.form.BeginLoading();
  auto& edit = window.Place<TW7Edit>(128, 100, 177, 20);
  edit.SetCaption("交易账号");
  window.form.EndLoading();
  const TBoundLabel& label = *edit.EditLabel();
  EXPECT_GT(label.Width(), 20);
  EXPECT_EQ(label.Left(), 128 - 8 - label.Width());
  const int line = label.Height();

  TBoundLabel& wrapped = *edit.EditLabel();
  wrapped.SetWordWrap(true);
  wrapped.SetLabelWidth(30);
  edit.SetCaption("交易账号 交易账号 交易账号");
  EXPECT_EQ(wrapped.Width(), 30);
  EXPECT_GT(wrapped.Height(), line);
  EXPECT_EQ(wrapped.Left(), 128 - 8 - 30);
  // Without wrapping the caption keeps to one line, even with a line break in it.
  wrapped.SetWordWrap(false);
  edit.SetCaption("交易\n账号");
  EXPECT_EQ(wrapped.Height(), line);
}

TEST(FlatEdit, TheColourFollowsTheStateAndACallersColourMovesTheFocusColour) {
  TInputWindow window;
  auto& edit = window.Place<TW7Edit>(100, 20, 150, 22);
  auto& other = window.Place<TW7Edit>(100, 60, 150, 22);
  edit.SetColor(0xDDEEFF);
  EXPECT_EQ(edit.FocusColor(), 0xDDEEFF);
  edit.SetFocusColor(0xCCFFCC);
  edit.SetColor(0xEEEEEE);
  EXPECT_EQ(edit.FocusColor(), 0xCCFFCC);
  window.Show();
  ASSERT_TRUE(FocusByClick(edit));
  EXPECT_EQ(edit.Color(), 0xCCFFCC);
  EXPECT_EQ(ScreenPixel(edit, 4, 4), 0xCCFFCC);
  ASSERT_TRUE(FocusByClick(other));
  EXPECT_EQ(edit.Color(), 0xEEEEEE);
  edit.SetDisabledColor(0x999999);
  edit.SetEnabled(false);
  EXPECT_EQ(edit.Color(), 0x999999);
  edit.SetEnabled(true);
  EXPECT_EQ(edit.Color(), 0xEEEEEE);
}

TEST(FlatEdit, TheFrameIsDrawnOnItsSidesAndLightsUpOnlyWithHotTracking) {
  TInputWindow window;
  auto& edit = window.Place<TW7Edit>(100, 20, 150, 22);
  auto& other = window.Place<TW7Edit>(100, 60, 150, 22);
  edit.SetFrameColor(0x0000C0);
  edit.SetFrameHotColor(0xC00000);
  window.Show();
  // The window's border is outside the client area: its corner is at (-2, -2).
  EXPECT_EQ(ScreenPixel(edit, -2, 5), 0x0000C0);
  EXPECT_EQ(ScreenPixel(edit, -1, 5), ColorToRGB(edit.Color()));
  ASSERT_TRUE(FocusByClick(edit));
  EXPECT_EQ(ScreenPixel(edit, -2, 5), 0x0000C0);
  edit.SetFrameHotTrack(true);
  EXPECT_EQ(ScreenPixel(edit, -2, 5), 0xC00000);
  ASSERT_TRUE(FocusByClick(other));
  MoveMouseTo(ScreenPoint(other, 300, 200));
  EXPECT_EQ(ScreenPixel(edit, -2, 5), 0x0000C0);
  edit.SetFrameSides(0);
  EXPECT_EQ(ScreenPixel(edit, -2, 5), ColorToRGB(edit.Color()));
}

TEST(FlatEdit, TabOnEnterMovesOnAndTypesNothing) {
  TInputWindow window;
  auto& edit = window.Place<TW7Edit>(100, 20, 150, 22);
  auto& other = window.Place<TW7Edit>(100, 60, 150, 22);
  edit.SetTabOnEnter(true);
  window.Show();
  ASSERT_TRUE(FocusByClick(edit));
  TypeText(L"ab");
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return other.Focused(); }));
  EXPECT_EQ(edit.Text(), "ab");
}

// Entering a field from the keyboard selects its text, so that typing replaces it; a click places the caret.
TEST(FlatEdit, EnteringFromTheKeyboardSelectsTheTextAndAClickDoesNot) {
  TInputWindow window;
  auto& start = window.Row<TW7Edit>(0);
  auto& edit = window.Row<TW7Edit>(1);
  auto& button_edit = window.Row<TW7ButtonEdit>(2);
  auto& spin_edit = window.Row<TSpinEdit>(3);
  auto& kept = window.Row<TW7Edit>(4);
  auto& memo = window.Row<TW7CustomMemo>(5, 60);
  kept.SetAutoSelect(false);
  window.Show();
  struct Case {
    TSystemEdit& field;
    std::string text;
    bool selects;
  };
  for (const Case& c :
       {Case{edit, "8888000001", true}, Case{button_edit, "888888", true}, Case{spin_edit, "1080", true},
        Case{kept, "8888000001", false}, Case{memo, "第一行\r\n第二行", false}}) {
    const std::string name = c.field.ClassInfo().Name;
    c.field.SetText(c.text);
    c.field.SetSelStart(0);
    ASSERT_TRUE(FocusByClick(start)) << name;
    c.field.SetTabOrder(start.TabOrder() + 1);
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return c.field.Focused(); })) << name;
    EXPECT_EQ(c.field.SelLength(), c.selects ? static_cast<int>(ToWide(c.text).size()) : 0) << name;
    if (c.selects) {
      TypeText(L"12");
      EXPECT_EQ(c.field.Text(), "12") << name;
    }
    // A click into the text leaves nothing selected. (Away from the last click, which would make a double click.)
    c.field.SetText(c.text);
    ASSERT_TRUE(FocusByClick(start, 40, 8)) << name;
    ASSERT_TRUE(FocusByClick(c.field, 20, 8)) << name;
    EXPECT_EQ(c.field.SelLength(), 0) << name;
  }
}

// Alt and the accelerator of a field's caption, or of a plain label's, move the focus to the field, which then
// selects its text as on any entry from the keyboard.
TEST(BoundLabel, TheCaptionsAcceleratorFocusesTheField) {
  TInputWindow window;
  auto& start = window.Row<TW7Edit>(0);
  auto& edit = window.Row<TW7Edit>(1);
  auto& combo = window.Row<TW7ComboBox>(2, 24);
  auto& labelled = window.Row<TW7Edit>(3);
  auto& hidden = window.Row<TW7Edit>(4);
  auto& disabled = window.Row<TW7Edit>(5);
  auto& label = Make<TLabel>(window.form);
  label.SetParent(&window.form);
  label.SetBounds(20, 140, 60, 16);
  label.SetText("校验码(&C)");
  label.SetFocusControl(&labelled);
  labelled.SetLabelVisible(false);
  edit.SetCaption("交易账号(&U)");
  edit.SetText("8888000001");
  combo.SetCaption("线路(&W)");
  combo.SetItems({"自动选择", "电信"});
  hidden.SetCaption("隐藏(&H)");
  hidden.SetLabelVisible(false);
  disabled.SetCaption("禁用(&D)");
  disabled.SetEnabled(false);
  window.Show();
  struct Case {
    WORD key;
    TWinControl* focused;
  };
  int x = 6;
  for (const Case& c :
       {Case{'U', &edit}, Case{'W', &combo}, Case{'C', &labelled}, Case{'H', &start}, Case{'D', &start}}) {
    // Each click away from the last, which would make a double click.
    ASSERT_TRUE(FocusByClick(start, x += 12, 8));
    PressKey(c.key, {VK_MENU});
    Settle();
    EXPECT_TRUE(c.focused->Focused()) << static_cast<char>(c.key);
  }
  EXPECT_EQ(edit.SelLength(), 10);
}

// The limit counts the bytes that the text has in the system's code page, as the fields' packets and files do,
// however the text comes: typed, pasted in bulk or into the middle. A paste is cut at a whole character. What GBK
// lacks (a lone surrogate here) never gets in.
TEST(FlatEdit, TheLimitCountsBytesHoweverTheTextComes) {
  TInputWindow window;
  auto& edit = window.Row<TW7Edit>(0);
  auto& button_edit = window.Row<TW7ButtonEdit>(1);
  auto& combo = window.Row<TW7ComboBox>(2);
  auto& memo = window.Row<TW7CustomMemo>(3, 60);
  edit.SetMaxLength(16);
  button_edit.SetMaxLength(15);
  combo.SetMaxLength(5);
  combo.SetAutoComplete(false);
  memo.SetMaxLength(9);
  window.Show();
  std::wstring bulk;
  while (bulk.size() < 100 * 1024)
    bulk +=
        L"交易账号A\x1\x7f\xd800"
        L"b";
  struct Case {
    TWinControl& field;
    std::wstring before;
    std::wstring pasted;
    std::wstring expected;
  };
  for (const Case& c :
       {Case{edit, L"", bulk,
             L"交易账号A\x1\x7f"
             L"b交易"},
        Case{edit, L"", L"中文中文中文中文中文", L"中文中文中文中文"},
        Case{edit, L"123456789012345", L"中", L"123456789012345"},
        Case{edit, L"1234567890123", L"中a", L"中a1234567890123"},
        Case{button_edit, L"", L"中文中文中文中文", L"中文中文中文中"},
        Case{button_edit, L"ab", L"中文中文中文中文", L"中文中文中文ab"}, Case{combo, L"", L"中文中文中", L"中文"},
        Case{memo, L"", L"第一行\r\n第二行", L"第一行\r\n"}}) {
    const std::string name = c.field.ClassInfo().Name;
    c.field.SetText(FromWide(c.before));
    ASSERT_TRUE(FocusByClick(c.field)) << name;
    // Before the text: the paste goes in at the start of what stands there.
    PressKey(VK_HOME, {VK_CONTROL});
    PutOnClipboard(window.form.Handle(), c.pasted);
    PressKey('V', {VK_CONTROL});
    EXPECT_EQ(ToWide(c.field.Text()), c.expected) << name << " " << FromWide(c.pasted).size();
  }
  // Typed, one character after the other.
  edit.SetText("");
  ASSERT_TRUE(FocusByClick(edit));
  TypeText(L"中文中文中文中文中文");
  EXPECT_EQ(ToWide(edit.Text()), L"中文中文中文中文");
}

// A field takes only what GBK holds, which is all that its files and packets can: a character that GBK lacks,
// typed or pasted, is left out with a beep, where it would have been stored as "?" without a word. The caret
// stays after what came, and the byte limit counts what is left.
TEST(FlatEdit, CharactersThatGbkLacksNeverGetIn) {
  TInputWindow window;
  auto& edit = window.Row<TW7Edit>(0);
  auto& password = window.Row<TW7Edit>(1);
  auto& combo = window.Row<TW7ComboBox>(2);
  auto& memo = window.Row<TW7CustomMemo>(3, 60);
  password.SetPasswordChar(L'*');
  combo.SetMaxLength(5);
  combo.SetAutoComplete(false);
  window.Show();
  struct Case {
    TWinControl& field;
    std::wstring before;
    std::wstring pasted;
    std::wstring expected;
  };
  for (const Case& c : {
           Case{edit, L"",
                L"交易한b\xD83D\xDE00"
                L"c",
                L"交易bc"},
           Case{edit, L"xy", L"한z", L"zxy"},
           Case{edit, L"xy", L"ก", L"xy"},
           Case{password, L"", L"pa\x0E01ss€", L"pass€"},
           Case{combo, L"",
                L"中\xD83D\xDE00"
                L"文字",
                L"中文"},
           Case{memo, L"行", L"ก\r\nक", L"\r\n行"},
       }) {
    const std::string name = c.field.ClassInfo().Name;
    c.field.SetText(FromWide(c.before));
    ASSERT_TRUE(FocusByClick(c.field)) << name;
    PressKey(VK_HOME, {VK_CONTROL});
    PutOnClipboard(window.form.Handle(), c.pasted);
    PressKey('V', {VK_CONTROL});
    EXPECT_EQ(ToWide(c.field.Text()), c.expected) << name;
    // Typing goes on where the paste ended.
    TypeText(L"!");
    const size_t at = c.expected.size() - c.before.size();
    EXPECT_EQ(ToWide(c.field.Text()), c.expected.substr(0, at) + L"!" + c.expected.substr(at)) << name;
  }
  // Typed, and pasted over a selection.
  edit.SetText("");
  ASSERT_TRUE(FocusByClick(edit));
  TypeText(L"a한b");
  EXPECT_EQ(ToWide(edit.Text()), L"ab");
  edit.SelectAll();
  PutOnClipboard(window.form.Handle(), L"ก");
  PressKey('V', {VK_CONTROL});
  EXPECT_EQ(edit.Text(), "");
}

TEST(FlatMemo, ReportsTheCaretsLineAndColumnAndScrollsByLinesOnTheWheel) {
  TInputWindow window;
  auto& memo = window.Place<TW7CustomMemo>(100, 20, 200, 60);
  std::string reported;
  memo.SetText("第一行\r\n2\r\n三行三\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12");
  memo.OnLineColChange = [&](TComponent&, int line, int column) {
    reported = std::to_string(line) + ":" + std::to_string(column);
  };
  bool has_selection = false;
  memo.OnClipboardChange = [&](TComponent&, bool selection, bool) { has_selection = selection; };
  window.Show();
  ASSERT_TRUE(FocusByClick(memo));
  PressKey(VK_HOME, {VK_CONTROL});
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_EQ(memo.GetLine(), 3);
  EXPECT_EQ(memo.GetColumn(), 1);
  PressKey(VK_RIGHT);
  PressKey(VK_RIGHT);
  EXPECT_EQ(reported, "3:3");
  // A column beyond the line's end plus one does nothing.
  reported.clear();
  memo.SetColumn(6);
  EXPECT_EQ(reported, "");
  memo.SetColumn(4);
  EXPECT_EQ(reported, "3:4");
  PressKey(VK_LEFT, {VK_SHIFT});
  EXPECT_TRUE(has_selection);

  memo.SetLine(1);
  const auto top = [&] { return SendMessageW(memo.Handle(), EM_GETFIRSTVISIBLELINE, 0, 0); };
  ASSERT_EQ(top(), 0);
  // One line a notch; parts of a notch add up, and what is left waits for the next turn.
  int downs = 0;
  memo.OnMouseWheelDown = [&](TComponent&, TShiftState, TPoint, bool&) { ++downs; };
  struct Turn {
    int delta;
    int top;
    int downs;
  };
  for (const Turn& turn : {Turn{-120, 1, 1}, Turn{-60, 1, 1}, Turn{-60, 2, 2}, Turn{-240, 4, 4}, Turn{60, 4, 4},
                           Turn{60, 3, 4}, Turn{-60, 3, 4}, Turn{-90, 4, 5}}) {
    TurnWheelBy(ScreenPoint(memo, 20, 20), turn.delta);
    EXPECT_TRUE(WaitFor([&] { return top() == turn.top; })) << turn.delta << " to " << turn.top;
    EXPECT_EQ(downs, turn.downs) << turn.delta << " to " << turn.top;
  }
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  KeyDown(VK_CONTROL);
  TurnWheel(ScreenPoint(memo, 20, 20), 1);
  KeyUp(VK_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return top() == 4 + static_cast<int>(lines); }));
}

}  // namespace
}  // namespace quorvel
