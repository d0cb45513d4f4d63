// A picture: one graphic of any kind, or none, that tells its owner when another one takes its place.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/bitmap.h"

namespace quorvel {

class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(std::shared_ptr<TGraphic> graphic);
  // Shows the other picture's graphic; the two then share it.
  void Assign(const TPicture& other) { SetGraphic(other.graphic_); }
  void Clear() { SetGraphic(nullptr); }

  std::function<void()> OnChange;

 private:
  std::shared_ptr<TGraphic> graphic_;
};

}  // namespace quorvel
