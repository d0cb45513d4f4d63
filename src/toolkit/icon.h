// An icon as a graphic that a picture can hold; it draws at the size that it is asked for.
#pragma once

#include "toolkit/bitmap.h"

namespace quorvel {

using UniqueIcon = UniqueHandle<HICON, DestroyIcon>;

class TIcon : public TGraphic {
 public:
  TIcon() = default;
  // Takes over the icon.
  explicit TIcon(HICON icon) { SetHandle(icon); }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  HICON Handle() const { return icon_.Get(); }
  void SetHandle(HICON icon);
  void Draw(TCanvas& canvas, const TRect& rect) override;

 private:
  UniqueIcon icon_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace quorvel
