// A label whose text stands out of its background: a light copy above and left of it, a shadow below and right,
// and the text in its own colour on top.
#pragma once

#include "toolkit/label.h"

namespace quorvel {

class TRaisedLabel : public TLabel {
  QUORVEL_CLASS(TRaisedLabel, TLabel)

 public:
  explicit TRaisedLabel(TComponent* owner) : TLabel(owner) {}

  TColor HighlightColor() const { return highlight_; }
  void SetHighlightColor(TColor color);
  TColor ShadowColor() const { return shadow_; }
  void SetShadowColor(TColor color);

 protected:
  void DoDrawText(TRect& rect, UINT flags) override;

 private:
  TColor highlight_ = clBtnHighlight;
  TColor shadow_ = clBtnShadow;
};

}  // namespace quorvel
