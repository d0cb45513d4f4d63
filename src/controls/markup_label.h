// `TW7HTMLLabel`: a label whose caption is written in the caption markup. It draws through the markup renderer,
// measures and sizes itself on the plain text, and adds Spacing pixels between lines.
#pragma once

#include "toolkit/label.h"

namespace quorvel {

class TW7HTMLLabel : public TCustomLabel {
  QUORVEL_CLASS(TW7HTMLLabel, TCustomLabel)

 public:
  explicit TW7HTMLLabel(TComponent* owner) : TCustomLabel(owner) {}

  // Extra pixels between lines, in drawing and in sizing; 0 sizes the label as a plain one.
  int Spacing() const { return spacing_; }
  void SetSpacing(int spacing);
  // While on, only the background is painted.
  bool Blinking() const { return blinking_; }
  void SetBlinking(bool blinking);
  // The caption without its tags, as of the last time the label asked for its text.
  const std::string& PlainText() const { return plain_text_; }

 protected:
  std::string GetLabelText() override;
  void AdjustBounds() override;
  void Paint() override;

 private:
  int spacing_ = 4;
  bool blinking_ = false;
  std::string plain_text_;
};

}  // namespace quorvel
