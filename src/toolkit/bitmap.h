// Pictures that can be drawn onto a canvas, and the bitmap with a canvas of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/canvas.h"

namespace quorvel {

class TGraphic {
 public:
  TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;
  virtual ~TGraphic() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  // Draws the whole picture stretched into the rectangle.
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;

  std::function<void()> OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange();
  }
};

enum class TPixelFormat : uint8_t { pf1bit, pf24bit, pf32bit };

// A device-independent bitmap, top-down, with a memory device context and a canvas made when first needed.
class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pf32bit);
  ~TBitmap() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // A new size keeps nothing of the old picture: it starts white (black and white for a monochrome bitmap).
  void SetSize(int width, int height);
  TPixelFormat PixelFormat() const { return format_; }
  void SetPixelFormat(TPixelFormat format);
  bool Monochrome() const { return format_ == TPixelFormat::pf1bit; }

  TCanvas& Canvas();
  HBITMAP Handle() const { return bitmap_.Get(); }
  // Takes over a bitmap handle; it is copied into a bitmap of our own format.
  void SetHandle(HBITMAP bitmap);
  void Assign(const TBitmap& other);
  void Clear() { SetSize(0, 0); }

  // The colour that transparent drawing leaves out: the bottom-left pixel unless one was set.
  TColor TransparentColor();
  void SetTransparentColor(TColor color) { transparent_color_ = color; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }

  void LoadFromFile(const std::filesystem::path& file);
  // A BITMAP resource of the module this code is linked into.
  void LoadFromResourceName(const wchar_t* name);
  void SaveToFile(const std::filesystem::path& file);

  void Draw(TCanvas& canvas, const TRect& rect) override;

  // Tells the owner that the picture changed after drawing on the canvas.
  void Modified() { Changed(); }

 private:
  void Recreate(int width, int height, TPixelFormat format);
  void ReleaseCanvas();

  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = TPixelFormat::pf32bit;
  UniqueBitmap bitmap_;
  UniqueMemoryDC dc_;
  HGDIOBJ original_bitmap_ = nullptr;
  std::unique_ptr<TCanvas> canvas_;
  TColor transparent_color_ = clNone;
  bool transparent_ = false;
};

}  // namespace quorvel
