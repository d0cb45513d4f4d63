#include "toolkit/picture.h"

#include "base/encoding.h"
#include "base/error.h"
#include "base/text.h"

namespace quorvel {

void TIcon::SetHandle(HICON icon) {
  icon_.Reset(icon);
  width_ = height_ = 0;
  ICONINFO info{};
  if (icon && GetIconInfo(icon, &info)) {
    // The parts come back as new bitmaps that the caller frees.
    const UniqueBitmap mask(info.hbmMask);
    const UniqueBitmap color(info.hbmColor);
    BITMAP bitmap{};
    GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap);
    width_ = bitmap.bmWidth;
    // A monochrome icon keeps its picture and its mask one above the other in the mask.
    height_ = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
  }
  Changed();
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
  if (!icon_) return;
  DrawIconEx(canvas.Handle(), rect.Left, rect.Top, icon_.Get(), rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = [this] { Changed(); };
  Changed();
}

TBitmap& TPicture::Bitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return *bitmap;
  SetGraphic(std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*graphic_);
}

void TPicture::Assign(const TBitmap& bitmap) {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(bitmap);
  SetGraphic(std::move(copy));
}

void TPicture::SetIcon(HICON icon) {
  SetGraphic(std::make_unique<TIcon>(icon));
}

void TPicture::LoadFromFile(const std::filesystem::path& file) {
  const std::string extension = LowerCase(PathToText(file.extension()));
  if (extension == ".bmp") {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromFile(file);
    SetGraphic(std::move(bitmap));
  } else if (extension == ".ico") {
    const HICON icon =
        static_cast<HICON>(LoadImageW(nullptr, file.wstring().c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    if (!icon) throw Error("无法读取图标 " + PathToText(file));
    SetIcon(icon);
  } else {
    throw Error("不支持的图片格式 " + PathToText(file));
  }
}

}  // namespace quorvel
