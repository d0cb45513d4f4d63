#include "toolkit/image_list.h"

#include <algorithm>

namespace quorvel {

TChangeLink::~TChangeLink() {
  if (sender_) sender_->UnRegisterChanges(this);
}

TImageList::TImageList(TComponent* owner, int width, int height) : TComponent(owner), width_(width), height_(height) {}

TImageList::~TImageList() {
  for (TChangeLink* link : links_) link->sender_ = nullptr;
}

void TImageList::RegisterChanges(TChangeLink* link) {
  if (!link || link->sender_ == this) return;
  if (link->sender_) link->sender_->UnRegisterChanges(link);
  links_.push_back(link);
  link->sender_ = this;
}

void TImageList::UnRegisterChanges(TChangeLink* link) {
  std::erase(links_, link);
  if (link && link->sender_ == this) link->sender_ = nullptr;
}

void TImageList::Changed() {
  for (TChangeLink* link : std::vector<TChangeLink*>(links_)) {
    if (link->OnChange) link->OnChange(*this);
  }
}

void TImageList::AddMasked(TBitmap& strip, TColor transparent) {
  for (int left = 0; left + width_ <= strip.Width(); left += width_) {
    auto picture = std::make_unique<TBitmap>(width_, height_);
    BitBlt(picture->Canvas().Handle(), 0, 0, width_, height_, strip.Canvas().Handle(), left, 0, SRCCOPY);
    images_.push_back({std::move(picture), transparent});
  }
  Changed();
}

void TImageList::Clear() {
  images_.clear();
  Changed();
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) {
  if (index < 0 || index >= Count()) return;
  Image& image = images_[index];
  TBitmap* source = image.Picture.get();
  TBitmap grey;
  if (!enabled) {
    // Greyed: every drawn pixel becomes a light grey of its own brightness.
    grey.Assign(*source);
    const COLORREF skip = ColorToRGB(image.Transparent);
    for (int row = 0; row < height_; ++row) {
      for (int column = 0; column < width_; ++column) {
        const COLORREF pixel = GetPixel(grey.Canvas().Handle(), column, row);
        if (pixel == skip) continue;
        const int light = 128 + (GetRValue(pixel) * 30 + GetGValue(pixel) * 59 + GetBValue(pixel) * 11) / 200;
        SetPixelV(grey.Canvas().Handle(), column, row, RGB(light, light, light));
      }
    }
    source = &grey;
  }
  TransparentBlt(canvas.Handle(), x, y, width_, height_, source->Canvas().Handle(), 0, 0, width_, height_,
                 ColorToRGB(image.Transparent));
}

}  // namespace quorvel
