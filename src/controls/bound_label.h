// The caption label that an edit, a memo or a combo box carries beside it: it sizes itself to its text, and its
// owner places it to the left of the field or above it.
#pragma once

#include <functional>

#include "toolkit/control.h"
#include "toolkit/label.h"

namespace quorvel {

enum class TLabelPosition : uint8_t { lpAbove, lpLeft };

// Where a label of the given size stands beside a field. `centred`: on the left, the label is centred on the
// field's height (rounded towards zero); otherwise its top is 4 pixels below the field's.
TPoint BoundLabelPoint(const TRect& field, TSize label, TLabelPosition position, int spacing, bool centred = true);

class TBoundLabel : public TGraphicControl {
  QUORVEL_CLASS(TBoundLabel, TGraphicControl)

 public:
  // The caption starts as the owner's name; `place` is how the owner places the label after it sized itself.
  TBoundLabel(TComponent* owner, std::function<void()> place);

  TWinControl* FocusControl() const { return focus_control_; }
  void SetFocusControl(TWinControl* control);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool word_wrap);
  bool ShowAccelChar() const { return show_accel_char_; }
  void SetShowAccelChar(bool show);
  // The owner places the label; these keep the other coordinate.
  void SetLabelWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetLabelHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

  void SetText(const std::string& text) override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Sizes the label to its text, then asks the owner to place it again.
  void AdjustBounds();

 private:
  UINT TextFlags() const;

  std::function<void()> place_;
  TWinControl* focus_control_ = nullptr;
  bool transparent_ = false;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool word_wrap_ = false;
  bool show_accel_char_ = true;
};

}  // namespace quorvel
