// The check box: the system's check mark glyph and a caption; a click or the space bar turns it.
#pragma once

#include "toolkit/win_control.h"

namespace quorvel {

enum class TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TCustomControl {
  QUORVEL_CLASS(TCheckBox, TCustomControl)

 public:
  explicit TCheckBox(TComponent* owner);

  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool checked) { SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  // A change raises OnClick, as the trader's turning it does.
  void SetState(TCheckBoxState state);
  // A click steps through the grayed state too.
  bool AllowGrayed() const { return allow_grayed_; }
  void SetAllowGrayed(bool allow) { allow_grayed_ = allow; }
  // The side of the glyph on which the caption stands.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // Where the glyph and the caption go.
  TRect GlyphRect() const;
  TRect TextRect() const;

  void Click() override;
  bool DialogChar(wchar_t key) override;
  void WndProc(TMessage& message) override;

  static std::span<const TPropertyInfo> Properties();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyPress(wchar_t& key) override;
  void DoEnter() override;
  void DoExit() override;
  // Stores and paints a changed state; `click` raises OnClick for it.
  void ChangeState(TCheckBoxState state, bool click);
  // The mark of the state, themed when visual styles are on.
  virtual void DrawGlyph(HDC dc, const TRect& glyph);

 private:
  void Toggle();

  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool allow_grayed_ = false;
  TAlignment alignment_ = TAlignment::taRightJustify;
  bool toggling_ = false;
};

}  // namespace quorvel
