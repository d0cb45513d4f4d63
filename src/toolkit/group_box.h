// The group box: a frame with a caption in its top edge around controls that belong together. Its controls take
// its enabled state.
#pragma once

#include "toolkit/win_control.h"

namespace quorvel {

class TGroupBox : public TCustomControl {
  QUORVEL_CLASS(TGroupBox, TCustomControl)

 public:
  explicit TGroupBox(TComponent* owner);

  // The colour of the frame line; the inside shows the box's colour.
  TColor FrameColor() const { return frame_color_; }
  void SetFrameColor(TColor color);

  void SetEnabled(bool enabled) override;
  // Inside the frame, below the caption.
  void AdjustClientRect(TRect& rect) override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  int CaptionHeight();

  TColor frame_color_ = clBtnShadow;
};

}  // namespace quorvel
