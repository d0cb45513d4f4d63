#include "windows/soft_keyboard/soft_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "controls/button_edit.h"
#include "controls/system_edit.h"
#include "support/desktop.h"

namespace quorvel {
namespace {

struct PasswordWindow {
  TForm form{nullptr};
  TSystemEdit& edit = Make<TSystemEdit>(form);
  PasswordWindow() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(200, 100, 400, 320);
    form.SetColor(clWhite);
    edit.SetParent(&form);
    edit.SetBounds(120, 40, 160, 22);
    edit.SetPasswordChar(L'*');
    form.Show();
    SetForegroundWindow(form.Handle());
    edit.SetFocus();
    Settle();
  }
  Tfrm_KeyBoard& Open() {
    Tfrm_KeyBoard& keyboard = ShowSoftKeyboard(edit, nullptr);
    SetForegroundWindow(keyboard.Handle());
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == keyboard.Handle(); }));
    Settle();
    return keyboard;
  }
};

TZqMoreImage& KeyShowing(const Tfrm_KeyBoard& keyboard, std::string_view text) {
  for (const auto* list : {&keyboard.DigitKeys(), &keyboard.SymbolKeys(), &keyboard.LetterKeys()}) {
    for (TZqMoreImage* key : *list) {
      if (key->LowerStr() == text || key->UpperStr() == text) return *key;
    }
  }
  ADD_FAILURE() << "no key for " << text;
  return keyboard.ShiftKey();
}

void Click(const TControl& control) {
  ClickAt(ScreenPoint(control, control.Width() / 2, control.Height() / 2));
}

std::string Labels(const Tfrm_KeyBoard& keyboard) {
  std::string labels;
  for (const auto* list : {&keyboard.DigitKeys(), &keyboard.SymbolKeys(), &keyboard.LetterKeys()}) {
    for (const TZqMoreImage* key : *list) labels += key->LowerStr() + key->UpperStr();
  }
  return labels;
}

TEST(SoftKeyboard, SitsCentredUnderTheEditWithShuffledKeysThatKeepTheirPairs) {
  PasswordWindow window;
  Tfrm_KeyBoard& keyboard = window.Open();
  const TPoint origin = window.edit.ClientOrigin();
  EXPECT_EQ(keyboard.Left(), origin.X - (324 - 160) / 2);
  EXPECT_EQ(keyboard.Top(), origin.Y + window.edit.Height());
  EXPECT_EQ(keyboard.Width(), 324);
  EXPECT_EQ(keyboard.Height(), 123);
  EXPECT_EQ(keyboard.DigitKeys().size(), 11u);
  EXPECT_EQ(keyboard.SymbolKeys().size(), 10u);
  EXPECT_EQ(keyboard.LetterKeys().size(), 26u);
  EXPECT_EQ(KeyShowing(keyboard, "1").UpperStr(), "!");
  EXPECT_EQ(KeyShowing(keyboard, "a").UpperStr(), "A");
  EXPECT_EQ(KeyShowing(keyboard, "'").UpperStr(), "\"");
  std::set<std::string> letters;
  for (const TZqMoreImage* key : keyboard.LetterKeys()) letters.insert(key->LowerStr());
  EXPECT_EQ(letters.size(), 26u);
  const std::string first = Labels(keyboard);
  keyboard.Close();
  Settle();
  EXPECT_FALSE(keyboard.Visible());
  // The field's one keyboard opens again, with new places for its labels.
  Tfrm_KeyBoard& again = window.Open();
  EXPECT_EQ(&again, &keyboard);
  EXPECT_NE(Labels(again), first);
  again.Close();
  Settle();
}

TEST(SoftKeyboard, TypesThePasswordWithClicksAndSendsNoSymbols) {
  PasswordWindow window;
  window.edit.SetText("ab");
  Tfrm_KeyBoard& keyboard = window.Open();
  const TAliveGuard alive(keyboard);
  Click(KeyShowing(keyboard, "5"));
  Click(KeyShowing(keyboard, "x"));
  Click(KeyShowing(keyboard, "-"));  // shown, never sent
  DoubleClickAt(ScreenPoint(KeyShowing(keyboard, "7"), 10, 10));
  ASSERT_TRUE(WaitFor([&] { return window.edit.Text() == "ab5x77"; })) << window.edit.Text();

  // The soft Shift: the digit key shows "%" and sends nothing; letters come out in upper case.
  Click(keyboard.ShiftKey());
  ASSERT_TRUE(WaitFor([&] { return KeyShowing(keyboard, "5").GetDisplayText() == "%"; }));
  Click(KeyShowing(keyboard, "5"));
  Click(KeyShowing(keyboard, "q"));
  ASSERT_TRUE(WaitFor([&] { return window.edit.Text() == "ab5x77Q"; })) << window.edit.Text();

  // Backspace on the real keyboard reaches the edit while the soft one is active.
  PressKey(VK_BACK);
  ASSERT_TRUE(WaitFor([&] { return window.edit.Text() == "ab5x77"; })) << window.edit.Text();

  // Esc gives the edit back, and the keyboard goes, taking its latched Shift with it.
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !keyboard.Visible(); }));
  EXPECT_TRUE(alive);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x80);
  EXPECT_EQ(GetFocus(), window.edit.Handle());
}

TEST(SoftKeyboard, FollowsTheRealShiftAndCapsLock) {
  PasswordWindow window;
  Tfrm_KeyBoard& keyboard = window.Open();
  TZqMoreImage& five = KeyShowing(keyboard, "5");
  TZqMoreImage& g = KeyShowing(keyboard, "g");
  KeyDown(VK_SHIFT);
  EXPECT_TRUE(WaitFor([&] { return five.GetDisplayText() == "%" && g.GetDisplayText() == "G"; }));
  EXPECT_TRUE(keyboard.ShiftKey().Down());
  KeyUp(VK_SHIFT);
  EXPECT_TRUE(WaitFor([&] { return five.GetDisplayText() == "5" && g.GetDisplayText() == "g"; }));

  Click(keyboard.CapsLockKey());
  ASSERT_TRUE(WaitFor([&] { return g.GetDisplayText() == "G"; }));
  EXPECT_EQ(five.GetDisplayText(), "5");
  Click(g);
  ASSERT_TRUE(WaitFor([&] { return window.edit.Text() == "G"; })) << window.edit.Text();
  Click(keyboard.CapsLockKey());
  ASSERT_TRUE(WaitFor([&] { return g.GetDisplayText() == "g"; }));
  keyboard.Close();
  Settle();
}

TEST(SoftKeyboard, ClosesWhenAnotherWindowIsActivatedAndGoesWithItsField) {
  std::optional<PasswordWindow> window(std::in_place);
  {
    Tfrm_KeyBoard& keyboard = window->Open();
    // A press elsewhere closes it once it is released.
    MoveMouseTo(ScreenPoint(window->form, 10, 300));
    MouseButton(true);
    Settle();
    EXPECT_TRUE(keyboard.Visible());
    MouseButton(false);
    ASSERT_TRUE(WaitFor([&] { return !keyboard.Visible(); }));
  }
  {
    Tfrm_KeyBoard& keyboard = window->Open();
    Click(keyboard.CloseBox());
    ASSERT_TRUE(WaitFor([&] { return !keyboard.Visible(); }));
    EXPECT_EQ(GetFocus(), window->edit.Handle());
  }
  Tfrm_KeyBoard& keyboard = window->Open();
  const TAliveGuard alive(keyboard);
  keyboard.Close();
  ASSERT_TRUE(WaitFor([&] { return !keyboard.Visible(); }));
  // Opened and closed again, it makes no window and holds no more GDI objects.
  const int before = CountGdiObjects();
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(&window->Open(), &keyboard);
    keyboard.Close();
    ASSERT_TRUE(WaitFor([&] { return !keyboard.Visible(); }));
  }
  EXPECT_LE(CountGdiObjects(), before);
  window.reset();
  EXPECT_FALSE(alive);
}

// Clicks on the field's keyboard button, as fast as a trader's: the one keyboard stays shown, and painted.
TEST(SoftKeyboard, FastClicksOnTheFieldsButtonKeepItsOneKeyboardShownAndPainted) {
  PasswordWindow window;
  TW7ButtonEdit& field = Make<TW7ButtonEdit>(window.form);
  field.SetParent(&window.form);
  field.SetBounds(120, 80, 160, 22);
  field.SetPasswordChar(L'*');
  Tfrm_KeyBoard* shown = nullptr;
  int opened = 0;
  field.OnButtonClick = [&](TComponent&) {
    shown = &ShowSoftKeyboard(field, nullptr);
    ++opened;
  };
  Settle();
  MoveMouseTo(ScreenPoint(field.Pair(), field.Pair().Width() - 6, field.Pair().Height() / 2));
  for (int i = 0; i < 10; ++i) {
    MouseButton(true);
    MouseButton(false);
    const DWORD start = GetTickCount();
    WaitFor([&] { return GetTickCount() - start >= 30; });
  }
  ASSERT_TRUE(WaitFor([&] { return opened == 10; }));
  Settle();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Visible());
  int keyboards = 0;
  for (int i = 0; i < field.ComponentCount(); ++i) {
    keyboards += dynamic_cast<Tfrm_KeyBoard*>(field.Components(i)) != nullptr;
  }
  EXPECT_EQ(keyboards, 1);
  // The keys are drawn: a key's normal fill inside it, the title bar's colour on the strip.
  const TZqMoreImage& key = *shown->LetterKeys().front();
  const TPoint inside = shown->ScreenToClient(key.ClientToScreen({2, 11}));
  EXPECT_EQ(ScreenPixel(*shown, inside.X, inside.Y), TColor{0xFEF4E0});
  EXPECT_EQ(ScreenPixel(*shown, 100, 9), SoftKeyboardTitleColor());
  shown->Close();
  Settle();
}

}  // namespace
}  // namespace quorvel
