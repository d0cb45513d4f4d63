// Pictures from files and bytes: BMP as a bitmap of ours, JPEG, PNG, icons and metafiles through GDI+; and the few
// GDI+ pieces that drawing with it needs (its start-up, font families that fall back when missing).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/bitmap.h"

namespace quorvel {

// Starts GDI+ for the process the first time it is needed; it stays up until the module goes.
void EnsureGdiplus();

// A picture that GDI+ decodes, kept as GDI+ holds it (alpha included).
class TGdipImage : public TGraphic {
 public:
  TGdipImage() = default;
  ~TGdipImage() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Throws an Error that names the file when it cannot be read or decoded.
  void LoadFromFile(const std::filesystem::path& file);
  void LoadFromBytes(std::string_view bytes);
  void Draw(TCanvas& canvas, const TRect& rect) override;
  // The GDI+ image (a GpImage), for code that draws with GDI+ itself.
  void* Native() const { return image_; }

 private:
  void Take(void* image);

  void* image_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Holds one picture of any kind, chosen by the file's content.
class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // A copy of a bitmap; other kinds are shared only by loading the same file again.
  void Assign(const TPicture& other);
  bool Empty() const { return !graphic_ || graphic_->Empty(); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  void Clear() { SetGraphic(nullptr); }
  void LoadFromFile(const std::filesystem::path& file);
  void LoadFromBytes(std::string_view bytes);

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }

  std::unique_ptr<TGraphic> graphic_;
  std::string source_;
};

// The family of the name for GDI+ drawing: the name itself when installed, else the font that GDI draws for
// it, else the generic sans-serif one. The result is a GpFontFamily that the caller frees with
// FreeGdipFontFamily.
void* FindGdipFontFamily(const std::string& name);
void FreeGdipFontFamily(void* family);

}  // namespace quorvel
