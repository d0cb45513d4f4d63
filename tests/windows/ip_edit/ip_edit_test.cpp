#include "windows/speed_test/ip_edit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "base/error.h"
#include "controls/system_edit.h"
#include "support/desktop.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

struct AddressWindow {
  TForm form{nullptr};
  TSystemEdit& before = Place<TSystemEdit>(10);
  TIPEdit& address = Place<TIPEdit>(40);
  TSystemEdit& after = Place<TSystemEdit>(80);

  AddressWindow() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(40, 40, 300, 140);
  }
  template <typename Control>
  Control& Place(int top) {
    auto& control = Make<Control>(form);
    control.SetParent(&form);
    control.SetBounds(10, top, 160, 25);
    return control;
  }
  void Show() {
    form.Show();
    SetForegroundWindow(form.Handle());
    Settle();
  }
  // The field window that holds the focus, if it is one of the address control's.
  bool FocusInAddress() const { return GetFocus() && GetParent(GetFocus()) == address.Handle(); }
};

void TypeDigits(const char* digits) {
  for (const char* c = digits; *c; ++c) PressKey(static_cast<WORD>(*c));
}

TEST(IPEdit, DottedTextSetsTheFieldsBeforeAndAfterTheWindowExists) {
  AddressWindow window;
  window.address.SetAddressText("192.168.1.10");
  EXPECT_EQ(window.address.IP(), 0xC0A8010Au);
  window.Show();
  EXPECT_EQ(window.address.IP(), 0xC0A8010Au);
  EXPECT_EQ(window.address.GetField(0), 192);
  EXPECT_EQ(window.address.GetField(3), 10);
  EXPECT_EQ(window.address.GetField(5), 0);
  EXPECT_EQ(window.address.GetField(-1), 0);
  EXPECT_EQ(window.address.GetAddressText(), "192.168.1.10");
  EXPECT_FALSE(window.address.Blank());

  window.address.SetIP(0x7F000001);
  EXPECT_EQ(window.address.GetAddressText(), "127.0.0.1");
  EXPECT_EQ(window.address.IP(), 0x7F000001u);
}

TEST(IPEdit, PartsKeepTheirLowBitsAndTextThatIsNotFourIntegersThrows) {
  TIPEdit address(nullptr);
  address.SetAddressText("300.-1.256.7");
  EXPECT_EQ(address.GetAddressText(), "44.255.0.7");

  struct Case {
    const char* text;
    const char* after;  // the parts before the bad one keep their new values
  };
  for (const Case& c : {Case{"", "44.255.0.7"}, Case{"1.2.3", "1.2.0.7"}, Case{"9.x.3.4", "9.2.0.7"},
                        Case{"5.6.7.8.9", "5.6.7.7"}, Case{"1..2.3", "1.6.7.7"}, Case{"$10.0.0.1", "1.6.7.7"}}) {
    EXPECT_THROW(address.SetAddressText(c.text), Error) << c.text;
    EXPECT_EQ(address.GetAddressText(), c.after) << c.text;
  }
}

TEST(IPEdit, TypingReachesTheAddressAtOnceAndTheFieldsAsEachIsLeft) {
  AddressWindow window;
  std::vector<std::pair<int, int>> changes;
  int change_events = 0;
  window.address.OnFieldChange = [&](TComponent&, uint8_t field, uint8_t value) { changes.emplace_back(field, value); };
  window.address.OnChange = [&](TComponent&) { ++change_events; };
  window.Show();
  EXPECT_EQ(change_events, 0) << "creating the window is no change";

  window.address.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return window.FocusInAddress(); }));
  TypeDigits("10");
  PressKey(VK_OEM_PERIOD);
  TypeDigits("1");
  Settle();
  // Read from the control, also while the focus is still in the field being typed.
  EXPECT_EQ(window.address.IP() >> 16, 0x0A01u);
  EXPECT_GT(change_events, 0);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front(), std::make_pair(0, 10));
  EXPECT_EQ(window.address.GetField(0), 10);
}

TEST(IPEdit, WritingTheAddressAlreadySentLeavesWhatWasTyped) {
  AddressWindow window;
  window.address.SetIP(0x01020304);
  window.Show();
  window.address.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return window.FocusInAddress(); }));
  TypeDigits("99");
  Settle();
  ASSERT_EQ(window.address.IP() >> 24, 99u);
  window.address.SetIP(0x01020304);
  EXPECT_EQ(window.address.IP() >> 24, 99u);
  window.address.SetIP(0x05060708);
  EXPECT_EQ(window.address.IP(), 0x05060708u);
}

TEST(IPEdit, EnterAndTabMoveOnAndShiftTabBack) {
  AddressWindow window;
  int enters = 0, exits = 0;
  window.address.OnEnter = [&](TComponent&) { ++enters; };
  window.address.OnExit = [&](TComponent&) { ++exits; };
  window.Show();
  window.address.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return window.FocusInAddress(); }));
  EXPECT_TRUE(WaitFor([&] { return enters == 1; }));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return window.after.Focused(); }));
  EXPECT_TRUE(WaitFor([&] { return exits == 1; }));

  // A click in the last field, then Shift+Tab: the form knows where the focus was.
  ClickAt(ScreenPoint(window.address, 140, 12));
  ASSERT_TRUE(WaitFor([&] { return window.FocusInAddress(); }));
  EXPECT_EQ(window.form.ActiveControl(), &window.address);
  PressKey(VK_TAB, {VK_SHIFT});
  EXPECT_TRUE(WaitFor([&] { return window.before.Focused(); }));
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return window.FocusInAddress(); }));
  PressKey(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return window.after.Focused(); }));
}

// The form's cues as a test sets them, and the changes that the form is asked for.
struct CueRecorder {
  LRESULT hidden = UISF_HIDEFOCUS | UISF_HIDEACCEL;
  std::vector<WPARAM> changes;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
    auto& recorder = *reinterpret_cast<CueRecorder*>(data);
    if (message == WM_QUERYUISTATE) return recorder.hidden;
    if (message == WM_CHANGEUISTATE) {
      recorder.changes.push_back(wparam);
      if (LOWORD(wparam) == UIS_CLEAR) recorder.hidden &= ~static_cast<LRESULT>(HIWORD(wparam));
      return 0;
    }
    return DefSubclassProc(window, message, wparam, lparam);
  }
};

TEST(IPEdit, AKeyDownAsksTheFormToShowTheCuesThatTheKeyStandsFor) {
  AddressWindow window;
  window.Show();
  CueRecorder cues;
  SetWindowSubclass(window.form.Handle(), &CueRecorder::Procedure, 1, reinterpret_cast<DWORD_PTR>(&cues));
  window.address.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return window.FocusInAddress(); }));
  // A digit shows no cue; an arrow the focus, once; Alt the accelerators.
  TypeDigits("1");
  PressKey(VK_RIGHT);
  PressKey(VK_LEFT);
  Settle();
  EXPECT_EQ(cues.changes, std::vector<WPARAM>{MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS)});
  KeyDown(VK_MENU);
  KeyUp(VK_MENU);
  Settle();
  EXPECT_EQ(cues.changes.size(), 2u);
  EXPECT_EQ(cues.changes.back(), MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL));
  EXPECT_TRUE(window.FocusInAddress());
  EXPECT_EQ(window.address.GetField(0), 1);
  RemoveWindowSubclass(window.form.Handle(), &CueRecorder::Procedure, 1);
}

}  // namespace
}  // namespace quorvel
