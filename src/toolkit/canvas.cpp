#include "toolkit/canvas.h"

#include <vector>

#include "base/encoding.h"
#include "toolkit/bitmap.h"

namespace quorvel {

TCanvas::TCanvas() {
  // A tool that changes must first leave the device context, or GDI would keep its handle alive.
  font_.BeforeRelease = [this] {
    if (dc_ && original_font_) SelectObject(dc_, original_font_), original_font_ = nullptr;
  };
  pen_.BeforeRelease = [this] {
    if (dc_ && original_pen_) SelectObject(dc_, original_pen_), original_pen_ = nullptr;
  };
  brush_.BeforeRelease = [this] {
    if (dc_ && original_brush_) SelectObject(dc_, original_brush_), original_brush_ = nullptr;
  };
}

TCanvas::~TCanvas() {
  Deselect();
}

void TCanvas::Deselect() {
  if (!dc_) return;
  if (original_font_) SelectObject(dc_, original_font_);
  if (original_pen_) SelectObject(dc_, original_pen_);
  if (original_brush_) SelectObject(dc_, original_brush_);
  original_font_ = original_pen_ = original_brush_ = nullptr;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  Deselect();
  dc_ = dc;
}

HDC TCanvas::Dc() {
  if (!dc_) CreateHandle();
  return dc_;
}

void TCanvas::RequireFont() {
  const HDC dc = Dc();
  const HGDIOBJ old = SelectObject(dc, font_.Handle());
  if (!original_font_) original_font_ = old;
  SetTextColor(dc, ColorToRGB(font_.Color()));
}

void TCanvas::RequirePen() {
  const HDC dc = Dc();
  const HGDIOBJ old = SelectObject(dc, pen_.Handle());
  if (!original_pen_) original_pen_ = old;
}

void TCanvas::RequireBrush() {
  const HDC dc = Dc();
  const HGDIOBJ old = SelectObject(dc, brush_.Handle());
  if (!original_brush_) original_brush_ = old;
  SetBrushOrgEx(dc, 0, 0, nullptr);
  if (brush_.Style() == TBrushStyle::bsClear) {
    SetBkMode(dc, TRANSPARENT);
  } else {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, ColorToRGB(brush_.Color()));
  }
}

void TCanvas::MoveTo(int x, int y) {
  MoveToEx(Dc(), x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  RequirePen();
  ::LineTo(Dc(), x, y);
}

void TCanvas::FillRect(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  const RECT r = rect.Win();
  ::FillRect(Dc(), &r, brush_.Handle());
}

void TCanvas::FrameRect(const TRect& rect) {
  const RECT r = rect.Win();
  ::FrameRect(Dc(), &r, brush_.Handle());
}

void TCanvas::Rectangle(const TRect& rect) {
  RequirePen();
  RequireBrush();
  ::Rectangle(Dc(), rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  RequirePen();
  RequireBrush();
  std::vector<POINT> win;
  win.reserve(points.size());
  for (const TPoint& point : points) win.push_back({point.X, point.Y});
  ::Polygon(Dc(), win.data(), static_cast<int>(win.size()));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  const RECT r = rect.Win();
  ::DrawFocusRect(Dc(), &r);
}

TColor TCanvas::Pixel(int x, int y) const {
  if (!dc_) return clNone;
  const COLORREF value = GetPixel(dc_, x, y);
  return value == CLR_INVALID ? clNone : static_cast<TColor>(value);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  SetPixelV(Dc(), x, y, ColorToRGB(color));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  RequireFont();
  RequireBrush();
  const std::wstring wide = ToWide(text);
  ExtTextOutW(Dc(), x, y, 0, nullptr, wide.data(), static_cast<UINT>(wide.size()), nullptr);
}

TSize TCanvas::TextExtent(std::string_view text) {
  RequireFont();
  const std::wstring wide = ToWide(text);
  SIZE size{};
  GetTextExtentPoint32W(Dc(), wide.data(), static_cast<int>(wide.size()), &size);
  return {size.cx, size.cy};
}

int TCanvas::DrawText(std::string_view text, TRect& rect, UINT format) {
  RequireFont();
  RequireBrush();
  std::wstring wide = ToWide(text);
  RECT r = rect.Win();
  const int height = DrawTextW(Dc(), wide.data(), static_cast<int>(wide.size()), &r, format);
  if (format & DT_CALCRECT) rect = TRect::From(r);
  return height;
}

void TCanvas::DrawEngravedText(std::string_view text, TRect rect, UINT format, TColor light, TColor dark) {
  TRect shadow = rect.Offset(1, 1);
  font_.SetColor(light);
  DrawText(text, shadow, format);
  font_.SetColor(dark);
  DrawText(text, rect, format);
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
  if (graphic.Empty()) return;
  graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
  if (graphic.Empty()) return;
  graphic.Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& source_rect) {
  const HDC dc = Dc();
  SetStretchBltMode(dc, COLORONCOLOR);
  if (dest.Width() == source_rect.Width() && dest.Height() == source_rect.Height()) {
    BitBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), source.Handle(), source_rect.Left, source_rect.Top,
           SRCCOPY);
  } else {
    StretchBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), source.Handle(), source_rect.Left, source_rect.Top,
               source_rect.Width(), source_rect.Height(), SRCCOPY);
  }
}

TWindowCanvas::TWindowCanvas(HWND window, bool whole_window)
    : window_(window), owned_(whole_window ? GetWindowDC(window) : GetDC(window)) {
  SetHandle(owned_);
}

TWindowCanvas::~TWindowCanvas() {
  SetHandle(nullptr);
  if (owned_) ReleaseDC(window_, owned_);
}

}  // namespace quorvel
