// The standard label: a windowless control that shows a text, sizes itself to it, and hands its accelerator
// character to the control it labels.
#pragma once

#include <cstdint>

#include "toolkit/win_control.h"

namespace quorvel {

enum class TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
  QUORVEL_CLASS(TCustomLabel, TGraphicControl)

 public:
  explicit TCustomLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool word_wrap);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  bool ShowAccelChar() const { return show_accel_char_; }
  void SetShowAccelChar(bool show);
  // The control that takes the focus when the label's accelerator character is typed.
  TWinControl* FocusControl() const { return focus_control_; }
  void SetFocusControl(TWinControl* control);

  void WndProc(TMessage& message) override;

 protected:
  // The text that is measured and drawn.
  virtual std::string GetLabelText();
  // Draws (or with DT_CALCRECT measures) the label's text in the rectangle with the given DrawText flags.
  virtual void DoDrawText(TRect& rect, UINT flags);
  // Takes the measured size of the text when AutoSize is on; a right-aligned label keeps its right edge.
  virtual void AdjustBounds();
  // Takes the size of the text measured on the screen, `extra_height` pixels higher; keeps the right edge of a
  // right-aligned label.
  void SizeToText(int extra_height);
  void Paint() override;
  void Loaded() override;
  bool DialogChar(wchar_t key) override;
  void Notification(TComponent* component, TOperation operation) override;
  // The flags of the text measure: word breaks when wrapping, tabs expanded, the accelerator prefix.
  UINT TextFlags() const;

  static std::span<const TPropertyInfo> Properties();

 private:
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool auto_size_ = true;
  bool word_wrap_ = false;
  bool transparent_ = false;
  bool show_accel_char_ = true;
  TWinControl* focus_control_ = nullptr;
};

class TLabel : public TCustomLabel {
  QUORVEL_CLASS(TLabel, TCustomLabel)

 public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

}  // namespace quorvel
