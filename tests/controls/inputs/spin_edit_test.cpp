#include "controls/spin_edit.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "input_fixture.h"

namespace quorvel {
namespace {

TEST(SpinEdit, HoldsOnlyTextsThatAreOrCanBecomeANumberWithinItsLimits) {
  struct Case {
    const char* text;
    bool can_hold;
    std::optional<int32_t> number;
  };
  TSpinEdit port(nullptr);
  port.SetMinValue(1);
  port.SetMaxValue(65535);
  // Short of the lower limit is only on the way to a number; beyond the upper one can never come back.
  for (const Case& c :
       {Case{"1080", true, 1080}, Case{"65535", true, 65535}, Case{"01080", true, 1080}, Case{"", true, {}},
        Case{"0", true, {}}, Case{"65536", false, {}}, Case{"-", false, {}}, Case{"-5", false, {}},
        Case{"abc", false, {}}, Case{"10 80", false, {}}, Case{" 1080", false, {}}, Case{"$10", false, {}},
        Case{"0x10", false, {}}, Case{"1e3", false, {}}, Case{"99999999999999999999", false, {}}}) {
    EXPECT_EQ(port.CanHold(c.text), c.can_hold) << c.text;
    EXPECT_EQ(port.NumberOf(c.text), c.number) << c.text;
  }

  TSpinEdit free(nullptr);
  for (const Case& c : {Case{"-", true, {}}, Case{"-5", true, -5}, Case{"2147483647", true, 2147483647},
                        Case{"-2147483648", true, INT32_MIN}, Case{"2147483648", false, {}},
                        Case{"-2147483649", false, {}}, Case{"99999999999999999999", false, {}}}) {
    EXPECT_EQ(free.CanHold(c.text), c.can_hold) << c.text;
    EXPECT_EQ(free.NumberOf(c.text), c.number) << c.text;
  }

  TSpinEdit below_zero(nullptr);
  below_zero.SetMinValue(-100);
  below_zero.SetMaxValue(-10);
  EXPECT_EQ(below_zero.Value(), -10) << "the value moves into the limits as they are set";
  EXPECT_TRUE(below_zero.CanHold("-5"));
  EXPECT_FALSE(below_zero.CanHold("-101"));
  EXPECT_FALSE(below_zero.CanHold("5"));
}

TEST(SpinEdit, TypingPastingAndLeavingNeverChangeTheValueToWhatIsNoNumberWithinTheLimits) {
  TInputWindow window;
  auto& spin = window.Place<TSpinEdit>(20, 20, 90, 22);
  auto& other = window.Place<TSpinEdit>(20, 60, 90, 22);
  spin.SetMinValue(1);
  spin.SetMaxValue(65535);
  spin.SetValue(1080);
  int changes = 0;
  spin.OnChange = [&](TComponent&) { ++changes; };
  window.Show();
  ASSERT_TRUE(FocusByClick(spin));

  // Over the whole text, by both ways of pasting and by typing. A paste is taken whole or not at all; typing takes
  // the characters that keep a number within the limits.
  struct Case {
    const wchar_t* text;
    int32_t typed;
  };
  for (const Case& c : {Case{L"abc", 1080}, Case{L"-5", 5}, Case{L"99999999999999999999", 9999}, Case{L"65536", 6553},
                        Case{L"1 2", 12}}) {
    for (const WORD modifier : {VK_CONTROL, VK_SHIFT}) {
      spin.SelectAll();
      PutOnClipboard(window.form.Handle(), c.text);
      PressKey(modifier == VK_CONTROL ? 'V' : VK_INSERT, {modifier});
      EXPECT_EQ(spin.Text(), "1080") << FromWide(c.text) << " " << modifier;
      EXPECT_EQ(spin.Value(), 1080) << FromWide(c.text) << " " << modifier;
    }
    spin.SelectAll();
    TypeText(c.text);
    EXPECT_EQ(spin.Value(), c.typed) << FromWide(c.text);
    EXPECT_EQ(spin.Text(), std::to_string(c.typed)) << FromWide(c.text);
    spin.SetValue(1080);
  }
  changes = 0;
  spin.SelectAll();
  PutOnClipboard(window.form.Handle(), L" 3128\t");
  PressKey('V', {VK_CONTROL});
  EXPECT_EQ(spin.Text(), "3128") << "blanks around a pasted number go";
  EXPECT_EQ(spin.Value(), 3128);
  EXPECT_GT(changes, 0);

  // Emptied and left: the box holds what it held when the focus came, and shows it again.
  ASSERT_TRUE(FocusByClick(other));
  ASSERT_TRUE(FocusByClick(spin));
  PressKey(VK_END);
  for (int i = 0; i < 3; ++i) PressKey(VK_BACK);
  EXPECT_EQ(spin.Value(), 3) << "a number within the limits on the way counts";
  PressKey(VK_BACK);
  EXPECT_EQ(spin.Text(), "");
  EXPECT_EQ(spin.Value(), 3128);
  ASSERT_TRUE(FocusByClick(other));
  EXPECT_EQ(spin.Text(), "3128");

  // The steps stop at the limits.
  spin.SetValue(65534);
  ASSERT_TRUE(FocusByClick(spin));
  PressKey(VK_UP);
  PressKey(VK_UP);
  EXPECT_EQ(spin.Value(), 65535);
  spin.SetValue(2);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_EQ(spin.Value(), 1);

  // The wheel steps once a whole notch, parts of notches added up.
  spin.SetValue(100);
  const struct {
    int delta;
    int32_t value;
  } turns[] = {{WHEEL_DELTA, 101}, {60, 101}, {60, 102}, {-2 * WHEEL_DELTA, 100}, {-90, 100}, {-30, 99}};
  for (const auto& turn : turns) {
    TurnWheelBy(ScreenPoint(spin, 20, 10), turn.delta);
    EXPECT_TRUE(WaitFor([&] { return spin.Value() == turn.value; })) << turn.delta << " gave " << spin.Value();
  }
}

}  // namespace
}  // namespace quorvel
