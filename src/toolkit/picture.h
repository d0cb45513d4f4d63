// A picture that controls show: it holds one graphic (a bitmap or an icon), owns it, and says when it changes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "toolkit/bitmap.h"

namespace quorvel {

using UniqueIcon = UniqueHandle<HICON, DestroyIcon>;

// An icon as a graphic; it draws at the size it is asked for.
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

class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // Null while the picture is empty.
  TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // The picture as a bitmap: the current one, or a new empty one that replaces any other kind of graphic.
  TBitmap& Bitmap();
  // A copy of the bitmap.
  void Assign(const TBitmap& bitmap);
  // Takes over the icon.
  void SetIcon(HICON icon);
  void Clear() { SetGraphic(nullptr); }
  bool Empty() const { return !graphic_ || graphic_->Empty(); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  // ".bmp" and ".ico" files; anything else throws an Error.
  void LoadFromFile(const std::filesystem::path& file);

  // Raised when the graphic is replaced or reports a change of its own.
  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }

  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace quorvel
