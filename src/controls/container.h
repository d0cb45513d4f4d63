// `TW7Container`: a plain container whose children are kept inside a frame of chosen width on chosen sides, with an
// optional picture stretched over its whole surface (the frame included) and a hook to paint on top.
#pragma once

#include "controls/drawing.h"
#include "toolkit/picture.h"
#include "toolkit/win_control.h"

namespace quorvel {

class TW7Container : public TCustomControl {
  QUORVEL_CLASS(TW7Container, TCustomControl)

 public:
  explicit TW7Container(TComponent* owner);

  int FrameWidth() const { return frame_width_; }
  void SetFrameWidth(int width);
  TSides FrameSides() const { return frame_sides_; }
  void SetFrameSides(TSides sides);
  TPicture& Picture() { return picture_; }
  void SetPicture(const TPicture& picture) { picture_.Assign(picture); }

  void AdjustClientRect(TRect& rect) override;
  void WndProc(TMessage& message) override;

  // Raised at the end of every paint; the handler may draw further on the canvas.
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
  static std::span<const TPropertyInfo> Properties();

 private:
  int frame_width_ = 10;
  TSides frame_sides_ = kAllSides;
  TPicture picture_;
};

}  // namespace quorvel
