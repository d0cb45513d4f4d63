// The radio button: one choice among the radio buttons of the same parent. Checking one unchecks the others; a
// click or the space bar checks it, and the arrow keys move to the next choice and check it.
#pragma once

#include "toolkit/check_box.h"

namespace quorvel {

class TRadioButton : public TCheckBox {
  QUORVEL_CLASS(TRadioButton, TCheckBox)

 public:
  explicit TRadioButton(TComponent* owner);

  // Checking raises OnClick; the buttons that it unchecks raise nothing.
  void SetChecked(bool checked);

  void Click() override;
  void WndProc(TMessage& message) override;

  static std::span<const TPropertyInfo> Properties();

 protected:
  void DrawGlyph(HDC dc, const TRect& glyph) override;
  void KeyDown(WORD& key, TShiftState shift) override;
};

}  // namespace quorvel
