// `TW7Label`: a label that can act as a hyperlink. With HotLink on, hovering shows the hand cursor and draws the
// caption in HotColor, underlined; leaving puts back the colour and style it had.
#pragma once

#include "toolkit/label.h"

namespace quorvel {

class TW7Label : public TCustomLabel {
  QUORVEL_CLASS(TW7Label, TCustomLabel)

 public:
  explicit TW7Label(TComponent* owner);

  bool HotLink() const { return hot_link_; }
  void SetHotLink(bool hot_link);
  TColor HotColor() const { return hot_color_; }
  // Shows at the next hover.
  void SetHotColor(TColor color) { hot_color_ = color; }
  TColor NormalColor() const { return normal_color_; }
  TFontStyles NormalStyle() const { return normal_style_; }

  void WndProc(TMessage& message) override;

  // Raised after every caption change.
  TNotifyEvent OnChange;

 protected:
  void Loaded() override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  bool hot_link_ = false;
  TColor hot_color_ = 0x00FF8200;
  TColor normal_color_ = clWindowText;
  // What leaving restores: the style the window was built with, or none for a label made later.
  TFontStyles normal_style_ = 0;
};

}  // namespace quorvel
