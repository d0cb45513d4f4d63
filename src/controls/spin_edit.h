// The spin edit: the system's edit for a whole number, with the system's up-down arrows at its right end. The arrows,
// the Up and Down keys and the wheel step the value; limits of 0 and 0 mean none.
#pragma once

#include <cstdint>

#include "controls/system_edit.h"
#include "platform/unique_handle.h"

namespace quorvel {

class TSpinEdit : public TSystemEdit {
  QUORVEL_CLASS(TSpinEdit, TSystemEdit)

 public:
  explicit TSpinEdit(TComponent* owner);
  ~TSpinEdit() override;

  // The text as a number, held within the limits; a text that is no number reads as the lower limit.
  int32_t Value() const;
  void SetValue(int32_t value);
  int32_t MinValue() const { return min_value_; }
  void SetMinValue(int32_t value);
  int32_t MaxValue() const { return max_value_; }
  void SetMaxValue(int32_t value);
  int32_t Increment() const { return increment_; }
  void SetIncrement(int32_t increment) { increment_ = increment; }

  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(TMessage& message) override;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  int32_t Limited(int64_t value) const;
  void Step(int steps);
  void PlaceArrows();

  int32_t min_value_ = 0;
  int32_t max_value_ = 0;
  int32_t increment_ = 1;
  UniqueWindow arrows_;
};

}  // namespace quorvel
