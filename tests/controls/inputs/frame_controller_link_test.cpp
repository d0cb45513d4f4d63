/*
 * Links one TW7FrameController to five different input controls on a form and checks that settings
 * made on the controller reach them, and that the controller and the controls can be freed in
 * either order. TStyledWindow makes the links in its constructor, so a test starts with them in
 * place. The last test takes the same window through showing, typing, dropping down and
 * destruction several times and compares GDI object counts.
 */
#include <gtest/gtest.h>

#include "controls/button_edit.h"
#include "controls/flat_combo_box.h"
#include "controls/flat_edit.h"
#include "controls/flat_memo.h"
#include "controls/frame_controller.h"
#include "controls/key_navigation.h"
#include "controls/push_button.h"
#include "input_fixture.h"

namespace quorvel {
namespace {

// Members are initialised in declaration order after the base, so the form exists before anything
// is placed on it, and the controller before the constructor body links it. They are references:
// once a control has been freed, neither its reference nor Linked() may be used.
struct TStyledWindow : TInputWindow {
  TW7FrameController& controller = Make<TW7FrameController>(form);
  TW7Edit& edit = Place<TW7Edit>(100, 20, 150, 22);
  TW7CustomMemo& memo = Place<TW7CustomMemo>(100, 60, 150, 60);
  TW7ComboBox& combo = Place<TW7ComboBox>(100, 140, 150, 22);
  TW7Button& button = Place<TW7Button>(100, 180, 80, 25);
  TW7ButtonEdit& button_edit = Place<TW7ButtonEdit>(300, 20, 150, 22);
  TStyledWindow() {
    for (auto* control : Linked()) SetFrameController(*control, &controller);
  }
  std::vector<TControl*> Linked() { return {&edit, &memo, &combo, &button, &button_edit}; }
  // The setter is reached through the base class of each control family, so the casts are tried in
  // turn and those that don't fit give null. A control that fits none of them stays unlinked
  // without any error.
  static void SetFrameController(TControl& control, TW7FrameController* controller) {
    if (auto* e = dynamic_cast<TW7CustomEdit*>(&control)) e->SetFrameController(controller);
    if (auto* m = dynamic_cast<TW7CustomMemo*>(&control)) m->SetFrameController(controller);
    if (auto* c = dynamic_cast<TW7CustomComboBox*>(&control)) c->SetFrameController(controller);
    if (auto* b = dynamic_cast<TW7CustomButton*>(&control)) b->SetFrameController(controller);
  }
};

TEST(FrameControllerLink, OneControllerRestylesEveryLinkedControl) {
  TStyledWindow window;
  window.controller.SetFrameColor(0x2040C0);
  window.controller.SetFrameHotTrack(true);
  window.controller.SetFlatButtonColor(0xC0E0FF);
  window.controller.SetColor(0xF0FFF0);
  // Five also proves that each control matched a cast in SetFrameController and was registered
  // once.
  EXPECT_EQ(window.controller.ControlCount(), 5);
  for (TControl* control : window.Linked()) {
    EXPECT_EQ(GetOrdProp(*control, "FrameColor"), 0x2040C0) << control->ClassName();
    EXPECT_EQ(GetOrdProp(*control, "FrameHotTrack"), 1) << control->ClassName();
    EXPECT_EQ(control->Color(), 0xF0FFF0) << control->ClassName();
  }
  EXPECT_EQ(window.combo.FlatButtonColor(), 0xC0E0FF);
  EXPECT_EQ(window.button.FlatButtonColor(), 0xC0E0FF);
  EXPECT_EQ(window.button_edit.Pair().FrameColor(), 0x2040C0);
  window.Show();
  // The point is clear of the controls, which end at x = 450 and y = 205, so hovering makes none
  // of them hot.
  MoveMouseTo(ScreenPoint(window.form, 500, 300));
  // The focused edit is hot and shows the hot colour; the others show the frame colour.
  EXPECT_EQ(ScreenPixel(window.edit, -2, 5), ColorToRGB(clBtnShadow));
  // An x of -2 lies left of the control's origin, where the edit and the memo have their frame;
  // the combo box has it at x = 0.
  EXPECT_EQ(ScreenPixel(window.memo, -2, 5), 0x2040C0);
  EXPECT_EQ(ScreenPixel(window.combo, 0, 5), 0x2040C0);

  // The memo offers no ParentColor, so it keeps its colour while the others take the form's.
  window.controller.SetParentColor(true);
  EXPECT_TRUE(window.edit.ParentColor());
  EXPECT_TRUE(window.combo.ParentColor());
  EXPECT_FALSE(window.memo.ParentColor());
  EXPECT_EQ(window.memo.Color(), 0xF0FFF0);
}

TEST(FrameControllerLink, EitherSideMayGoFirst) {
  {
    TStyledWindow window;
    // A control that goes first has to take itself off the controller's list: 5 - 2 leaves 3.
    window.memo.Free();
    window.button.Free();
    EXPECT_EQ(window.controller.ControlCount(), 3);
    window.controller.Free();
    // The controls forgot it: a change of theirs reaches nothing that is gone.
    window.edit.SetFrameColor(0x123456);
    EXPECT_EQ(window.edit.FrameController(), nullptr);
    EXPECT_EQ(window.combo.FrameController(), nullptr);
    EXPECT_EQ(window.button_edit.FrameController(), nullptr);
  }
  {
    TStyledWindow window;
    window.edit.Free();
    window.combo.Free();
    window.button_edit.Free();
    // An entry left behind by one of the three freed controls would be reached by this change.
    window.controller.SetFrameColor(0x654321);
    EXPECT_EQ(window.memo.FrameColor(), 0x654321);
    EXPECT_EQ(window.button.FrameColor(), 0x654321);
    EXPECT_EQ(window.controller.ControlCount(), 2);
  }
}

TEST(Resources, MakingShowingTypingAndFreeingTheInputControlsLeaksNoGdiObject) {
  const auto cycle = [] {
    TStyledWindow window;
    window.edit.SetCaption("交易账号");
    window.combo.SetItems({"自动选择", "线路一"});
    window.combo.SetCaption("线路选择");
    auto& list = window.Place<TW7ComboBox>(300, 20, 150, 22);
    list.SetStyle(TComboBoxStyle::csOwnerDrawFixed);
    list.SetItems({"一", "二"});
    list.SetItemIndex(1);
    Make<TW7Key>(window.form).SetActive(true);
    window.Show();
    FocusByClick(window.combo);
    TypeText(L"线");
    window.combo.SetDroppedDown(true);
    Settle();
    window.combo.SetDroppedDown(false);
    FocusByClick(window.button_edit);
    PressKey(VK_F4);
    FocusByClick(window.edit);
    window.edit.SetEnabled(false);
    window.form.Repaint();
  };
  // The first run stays out of the comparison, so objects made once and kept for the process don't
  // count as leaks. Four further runs must then add nothing.
  cycle();
  const int before = CountGdiObjects();
  for (int i = 0; i < 4; ++i) cycle();
  EXPECT_EQ(CountGdiObjects(), before);
}

}  // namespace
}  // namespace quorvel
