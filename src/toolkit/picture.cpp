#include "toolkit/picture.h"

namespace quorvel {

void TPicture::SetGraphic(std::shared_ptr<TGraphic> graphic) {
  if (graphic == graphic_) return;
  graphic_ = std::move(graphic);
  if (OnChange) OnChange();
}

}  // namespace quorvel
