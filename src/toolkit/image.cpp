#include "toolkit/image.h"

#include <algorithm>

namespace quorvel {

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetBounds(0, 0, 105, 105);
  SetParentColor(true);
}

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(*this);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetBounds(0, 0, 105, 105);
  SetParentColor(true);
  picture_.OnChange = [this] { PictureChanged(); };
}

void TImage::SetStretch(bool stretch) {
  if (stretch == stretch_) return;
  stretch_ = stretch;
  Invalidate();
}

void TImage::SetCenter(bool center) {
  if (center == center_) return;
  center_ = center;
  Invalidate();
}

void TImage::SetProportional(bool proportional) {
  if (proportional == proportional_) return;
  proportional_ = proportional;
  Invalidate();
}

void TImage::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  PictureChanged();
}

void TImage::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  PictureChanged();
}

TRect TImage::DestRect() const {
  const TGraphic* graphic = picture_.Graphic();
  int width = graphic ? graphic->Width() : 0;
  int height = graphic ? graphic->Height() : 0;
  const int client_width = Width();
  const int client_height = Height();
  if (width <= 0 || height <= 0) return {};
  if (stretch_ || (proportional_ && (width > client_width || height > client_height))) {
    if (proportional_) {
      // The larger of the two ratios decides, so that the whole picture fits.
      if (static_cast<int64_t>(width) * client_height > static_cast<int64_t>(height) * client_width) {
        height = static_cast<int>(static_cast<int64_t>(height) * client_width / width);
        width = client_width;
      } else {
        width = static_cast<int>(static_cast<int64_t>(width) * client_height / height);
        height = client_height;
      }
    } else {
      width = client_width;
      height = client_height;
    }
  }
  TRect rect = Bounds(0, 0, width, height);
  if (center_) rect = rect.Offset((client_width - width) / 2, (client_height - height) / 2);
  return rect;
}

void TImage::Paint() {
  if (TGraphic* graphic = picture_.Graphic(); graphic && !graphic->Empty()) {
    Canvas().StretchDraw(DestRect(), *graphic);
  }
}

void TImage::PictureChanged() {
  TGraphic* graphic = picture_.Graphic();
  const bool empty = !graphic || graphic->Empty();
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) bitmap->SetTransparent(transparent_);
  if (auto_size_ && !empty) SetBounds(Left(), Top(), graphic->Width(), graphic->Height());
  // A picture that covers the whole control hides what lies behind it.
  const bool covers = !transparent_ && !empty && DestRect() == ClientRect();
  SetControlStyle(covers ? ControlStyle() | csOpaque : ControlStyle() & ~csOpaque);
  Invalidate();
}

std::span<const TPropertyInfo> TImage::Properties() {
  static const TPropertyInfo properties[] = {MakeProperty<TImage, bool>("Transparent", TPropertyInfo::Kind::kBoolean,
                                                                        &TImage::Transparent, &TImage::SetTransparent)};
  return properties;
}

}  // namespace quorvel
