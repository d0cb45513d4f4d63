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

// A standard label that always sizes itself, keeps to one line unless it wraps, and tells its owner to place it.
// Its field is its focus control: the caption's accelerator moves the focus there.
class TBoundLabel : public TCustomLabel {
  QUORVEL_CLASS(TBoundLabel, TCustomLabel)

 public:
  // The caption starts as the owner's name; `place` is how the owner places the label after it sized itself.
  TBoundLabel(TComponent* owner, std::function<void()> place);

  void SetFocusControl(TWinControl* control);
  // The owner places the label; these keep the other coordinate.
  void SetLabelWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetLabelHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

  void SetText(const std::string& text) override;

 protected:
  void DoDrawText(TRect& rect, UINT flags) override;
  // Sizes the label to its text (a wrapped one keeps its width), then asks the owner to place it again.
  void AdjustBounds() override;

 private:
  std::function<void()> place_;
};

}  // namespace quorvel
