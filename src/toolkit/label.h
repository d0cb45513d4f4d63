// The plain label: a windowless text with alignment, layout, word wrap and an accelerator character.
#pragma once

#include "toolkit/control.h"

namespace quorvel {

enum class TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
  QUORVEL_CLASS(TLabel, TGraphicControl)

 public:
  explicit TLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  // The label takes the size of its text whenever the text or the font changes.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool word_wrap);
  // Nothing is filled behind the text.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  // "&" marks the accelerator, which focuses `FocusControl`.
  bool ShowAccelChar() const { return show_accel_char_; }
  void SetShowAccelChar(bool show);
  TWinControl* FocusControl() const { return focus_control_; }
  void SetFocusControl(TWinControl* control);

  void WndProc(TMessage& message) override;
  bool DialogChar(wchar_t key) override;

  static std::span<const TPropertyInfo> Properties();

 protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  UINT TextFlags() const;
  void AdjustBounds();

  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool auto_size_ = true;
  bool word_wrap_ = false;
  bool transparent_ = false;
  bool show_accel_char_ = true;
  TWinControl* focus_control_ = nullptr;
};

// The character after a single "&" of a caption, lower-cased; 0 when there is none.
wchar_t AcceleratorOf(const std::string& caption);

}  // namespace quorvel
