// Two windowless controls: the paint box, which leaves its painting to its OnPaint event, and the image, which shows
// a picture.
#pragma once

#include "toolkit/control.h"
#include "toolkit/picture.h"

namespace quorvel {

class TPaintBox : public TGraphicControl {
  QUORVEL_CLASS(TPaintBox, TGraphicControl)

 public:
  explicit TPaintBox(TComponent* owner);

  // Draws on Canvas() in client coordinates.
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

class TImage : public TGraphicControl {
  QUORVEL_CLASS(TImage, TGraphicControl)

 public:
  explicit TImage(TComponent* owner);

  TPicture& Picture() { return picture_; }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool Center() const { return center_; }
  void SetCenter(bool center);
  // Within the picture's rectangle, keeps the sides' ratio.
  bool Proportional() const { return proportional_; }
  void SetProportional(bool proportional);
  // A bitmap leaves out its transparent colour; icons are always drawn with their mask.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  // The control takes the picture's size whenever the picture changes.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);

  // Where the picture is drawn, from the client size and the picture's size.
  TRect DestRect() const;

  static std::span<const TPropertyInfo> Properties();

 protected:
  void Paint() override;

 private:
  void PictureChanged();

  TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool proportional_ = false;
  bool transparent_ = false;
  bool auto_size_ = false;
};

}  // namespace quorvel
