#include "toolkit/bitmap.h"

#include <vector>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/system_error.h"
#include "platform/this_module.h"

namespace quorvel {

TBitmap::TBitmap(int width, int height, TPixelFormat format) {
  Recreate(width, height, format);
}

TBitmap::~TBitmap() {
  ReleaseCanvas();
}

void TBitmap::ReleaseCanvas() {
  if (canvas_) canvas_->SetHandle(nullptr);
  if (dc_ && original_bitmap_) SelectObject(dc_.Get(), original_bitmap_);
  original_bitmap_ = nullptr;
}

void TBitmap::Recreate(int width, int height, TPixelFormat format) {
  ReleaseCanvas();
  bitmap_.Reset();
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  format_ = format;
  if (width_ > 0 && height_ > 0) {
    if (format == TPixelFormat::pf1bit) {
      bitmap_.Reset(CreateBitmap(width_, height_, 1, 1, nullptr));
    } else {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(info.bmiHeader);
      info.bmiHeader.biWidth = width_;
      info.bmiHeader.biHeight = -height_;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = format == TPixelFormat::pf24bit ? 24 : 32;
      info.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
      if (bitmap_) {
        // White, as a new picture is expected to start.
        const size_t stride = ((width_ * info.bmiHeader.biBitCount + 31) / 32) * 4;
        std::fill_n(static_cast<unsigned char*>(bits), stride * height_, 0xFF);
      }
    }
    if (!bitmap_) ThrowSystemError("CreateBitmap");
  }
  if (bitmap_) {
    if (!dc_) dc_.Reset(CreateCompatibleDC(nullptr));
    original_bitmap_ = SelectObject(dc_.Get(), bitmap_.Get());
  }
  if (canvas_) canvas_->SetHandle(bitmap_ ? dc_.Get() : nullptr);
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  Recreate(width, height, format_);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  Recreate(width_, height_, format);
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>();
    // An empty bitmap still gets a device context, so that measuring text on its canvas works.
    if (!dc_) dc_.Reset(CreateCompatibleDC(nullptr));
    canvas_->SetHandle(dc_.Get());
  }
  return *canvas_;
}

void TBitmap::SetHandle(HBITMAP bitmap) {
  UniqueBitmap taken(bitmap);
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) {
    Recreate(0, 0, format_);
    return;
  }
  const auto format = info.bmBitsPixel == 1 ? TPixelFormat::pf1bit : TPixelFormat::pf32bit;
  Recreate(info.bmWidth, info.bmHeight, format);
  const UniqueMemoryDC source(CreateCompatibleDC(nullptr));
  const SelectGuard selected(source.Get(), bitmap);
  BitBlt(dc_.Get(), 0, 0, width_, height_, source.Get(), 0, 0, SRCCOPY);
  Changed();
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  transparent_color_ = other.transparent_color_;
  transparent_ = other.transparent_;
  Recreate(other.width_, other.height_, other.format_);
  if (bitmap_) BitBlt(dc_.Get(), 0, 0, width_, height_, other.dc_.Get(), 0, 0, SRCCOPY);
  Changed();
}

TColor TBitmap::TransparentColor() {
  if (transparent_color_ != clNone) return transparent_color_;
  if (Empty()) return clNone;
  return static_cast<TColor>(GetPixel(dc_.Get(), 0, height_ - 1)) & 0xFFFFFF;
}

void TBitmap::LoadFromFile(const std::filesystem::path& file) {
  const HBITMAP loaded = static_cast<HBITMAP>(
      LoadImageW(nullptr, file.wstring().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!loaded) {
    const DWORD code = GetLastError();
    throw Error(FormatText("无法读取位图[%s]:%s", {PathToText(file), code ? SystemErrorText(code) : "不是有效的位图"}));
  }
  SetHandle(loaded);
}

void TBitmap::LoadFromResourceName(const wchar_t* name) {
  const HBITMAP loaded =
      static_cast<HBITMAP>(LoadImageW(ModuleInstance(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!loaded) ThrowSystemError("LoadImage");
  SetHandle(loaded);
}

void TBitmap::SaveToFile(const std::filesystem::path& file) {
  const TBitmap copy(width_, height_, TPixelFormat::pf24bit);
  BitBlt(copy.dc_.Get(), 0, 0, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
  DIBSECTION section{};
  GetObjectW(copy.bitmap_.Get(), sizeof(section), &section);
  const size_t size = static_cast<size_t>(section.dsBm.bmWidthBytes) * height_;
  BITMAPINFOHEADER header = section.dsBmih;
  header.biHeight = height_;  // bottom-up rows, as files hold them
  BITMAPFILEHEADER file_header{};
  file_header.bfType = 0x4D42;
  file_header.bfOffBits = sizeof(file_header) + sizeof(header);
  file_header.bfSize = file_header.bfOffBits + static_cast<DWORD>(size);
  std::string bytes(reinterpret_cast<const char*>(&file_header), sizeof(file_header));
  bytes.append(reinterpret_cast<const char*>(&header), sizeof(header));
  const auto* rows = static_cast<const char*>(section.dsBm.bmBits);
  for (int row = height_ - 1; row >= 0; --row)
    bytes.append(rows + row * section.dsBm.bmWidthBytes, section.dsBm.bmWidthBytes);
  WriteFileAtomically(file, bytes);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  if (Empty()) return;
  const HDC dc = canvas.Handle();
  if (transparent_) {
    TransparentBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), dc_.Get(), 0, 0, width_, height_,
                   ColorToRGB(TransparentColor()));
  } else if (rect.Width() == width_ && rect.Height() == height_) {
    BitBlt(dc, rect.Left, rect.Top, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), dc_.Get(), 0, 0, width_, height_, SRCCOPY);
  }
}

}  // namespace quorvel
