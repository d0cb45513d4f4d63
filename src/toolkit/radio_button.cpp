/*
 * Makes a checked radio button the only one checked under its parent. Clicks and arrow keys both
 * end in SetChecked, which finds the group afresh by walking the parent's children, so no list of
 * members has to be kept up to date.
 */
#include "toolkit/radio_button.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "toolkit/themes.h"

namespace quorvel {

TRadioButton::TRadioButton(TComponent* owner) : TCheckBox(owner) {}

void TRadioButton::SetChecked(bool checked) {
  if (checked == Checked()) return;
  if (checked && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
      // ChangeState with false unchecks silently; going through SetChecked would start a group
      // change of its own.
      if (other && other != this) other->ChangeState(TCheckBoxState::cbUnchecked, false);
    }
  }
  // Unchecking from code is silent too, and leaves the group without a choice.
  ChangeState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked, checked);
}

void TRadioButton::Click() {
  // A checked choice stays checked.
  SetChecked(true);
}

void TRadioButton::KeyDown(WORD& key, TShiftState shift) {
  TCheckBox::KeyDown(key, shift);
  if (!Parent() || (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT)) return;
  const bool forward = key == VK_DOWN || key == VK_RIGHT;
  const int count = Parent()->ControlCount();
  int at = 0;
  while (at < count && Parent()->Controls(at) != this) ++at;
  for (int step = 1; step < count; ++step) {
    // Walks round the children in a circle: from index 0 of 4, backwards, step 1 gives (0 + 3) % 4
    // = 3. Stopping below count keeps it from coming back to this button.
    auto* next = dynamic_cast<TRadioButton*>(Parent()->Controls((at + (forward ? step : count - step)) % count));
    if (!next || !next->CanFocus()) continue;
    key = 0;
    // Moving the focus can run handlers that destroy the button, so it is checked before it is
    // used again.
    const TAliveGuard alive(*next);
    next->SetFocus();
    if (alive) next->SetChecked(true);
    return;
  }
}

void TRadioButton::WndProc(TMessage& message) {
  // The arrows choose among the buttons of the group.
  if (message.Msg == WM_GETDLGCODE) {
    // Claims the arrows from dialog navigation so that they reach KeyDown; Tab is not claimed.
    message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS;
    return;
  }
  TCheckBox::WndProc(message);
}

void TRadioButton::DrawGlyph(HDC dc, const TRect& glyph) {
  const bool checked = Checked();
  int themed_state = checked ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL;
  // The disabled states lie three after the normal ones: 1 becomes 4 unchecked, 5 becomes 8
  // checked.
  if (!Enabled()) themed_state += 3;
  if (ThemesEnabled() && DrawThemedPart(dc, L"BUTTON", BP_RADIOBUTTON, themed_state, glyph)) return;
  RECT box = glyph.Win();
  UINT flags = DFCS_BUTTONRADIO | DFCS_FLAT;
  if (checked) flags |= DFCS_CHECKED;
  if (!Enabled()) flags |= DFCS_INACTIVE;
  DrawFrameControl(dc, &box, DFC_BUTTON, flags);
}

std::span<const TPropertyInfo> TRadioButton::Properties() {
  static const TPropertyInfo properties[] = {MakeProperty<TRadioButton, bool>(
      "Checked", TPropertyInfo::Kind::kBoolean, &TRadioButton::Checked, &TRadioButton::SetChecked)};
  return properties;
}

}  // namespace quorvel
