#include "toolkit/icon.h"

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

}  // namespace quorvel
