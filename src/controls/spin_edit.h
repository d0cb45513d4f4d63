// The spin edit: the system's edit for a whole number, with the system's up-down arrows at its right end. The arrows,
// the Up and Down keys and the wheel step the value; limits of 0 and 0 mean none.
//
// The value is always a number within the limits, and follows the text while that is one. Typing takes only what
// can still become such a number, and any other change of the text (a paste, the edit's own menu, an input method, a
// text set from outside) that leaves something else is undone. A text on its way (empty, a lone sign, short of the
// lower limit) gives the value that the box held when the focus came, and gives way to it when the focus leaves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/system_edit.h"
#include "platform/unique_handle.h"
#include "toolkit/wheel_notches.h"

namespace quorvel {

class TSpinEdit : public TSystemEdit {
  QUORVEL_CLASS(TSpinEdit, TSystemEdit)

 public:
  explicit TSpinEdit(TComponent* owner);
  ~TSpinEdit() override;

  int32_t Value() const { return value_; }
  void SetValue(int32_t value);
  int32_t MinValue() const { return min_value_; }
  void SetMinValue(int32_t value);
  int32_t MaxValue() const { return max_value_; }
  void SetMaxValue(int32_t value);
  int32_t Increment() const { return increment_; }
  void SetIncrement(int32_t increment) { increment_ = increment; }

  // The number that the text names when it is one within the limits: digits with an optional "-", nothing else.
  std::optional<int32_t> NumberOf(std::string_view text) const;
  // Whether the text may stand while it is typed: empty, a lone "-" where negative numbers are allowed, or digits
  // that further typing can still bring within the limits.
  bool CanHold(std::string_view text) const;

  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(TMessage& message) override;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void Change() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;

 private:
  int32_t Lowest() const;
  int32_t Highest() const;
  int32_t Limited(int64_t value) const;
  void Step(int steps);
  void PlaceArrows();
  // Puts the text into the edit without it counting as the trader's change.
  void Restore(const std::string& text);

  int32_t min_value_ = 0;
  int32_t max_value_ = 0;
  int32_t increment_ = 1;
  int32_t value_ = 0;
  // The value when the focus came or the value was last set.
  int32_t value_before_ = 0;
  // The text as it stood after the last change that was kept.
  std::string held_text_ = "0";
  bool restoring_ = false;
  TWheelNotches wheel_;
  UniqueWindow arrows_;
};

}  // namespace quorvel
