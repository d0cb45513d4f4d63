// A drawing surface: a device context with the font, pen and brush that its operations use. Texts are GBK.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "toolkit/graphics.h"

namespace quorvel {

class TBitmap;
class TGraphic;

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(TPoint point) const { return point.X >= Left && point.X < Right && point.Y >= Top && point.Y < Bottom; }
  TRect Inflated(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  RECT Win() const { return {Left, Top, Right, Bottom}; }
  static TRect From(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

struct TSize {
  int Width = 0;
  int Height = 0;
};

class TCanvas {
 public:
  TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas();

  // The device context is not owned; a canvas puts back what it selected before it lets go of one.
  HDC Handle() const { return dc_; }
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  TFont& Font() { return font_; }
  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }

  void MoveTo(int x, int y);
  // Draws up to, not including, the point.
  void LineTo(int x, int y);
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void Rectangle(const TRect& rect);
  void Polygon(std::span<const TPoint> points);
  void DrawFocusRect(const TRect& rect);

  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  void TextOut(int x, int y, std::string_view text);
  TSize TextExtent(std::string_view text);
  int TextWidth(std::string_view text) { return TextExtent(text).Width; }
  int TextHeight(std::string_view text) { return TextExtent(text).Height; }
  // The platform's DrawText with its DT_ flags; the rectangle receives the measure with DT_CALCRECT.
  int DrawText(std::string_view text, TRect& rect, UINT format);
  // A disabled text as the system engraves it: a copy in `light` one pixel right and down, then the text in
  // `dark`, which the font keeps.
  void DrawEngravedText(std::string_view text, TRect rect, UINT format, TColor light, TColor dark);

  void Draw(int x, int y, TGraphic& graphic);
  void StretchDraw(const TRect& rect, TGraphic& graphic);
  // A block copy from another canvas.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& source_rect);

  // For a caller that draws with GDI itself: the tools are selected as the operations above select them.
  void RequireFont();
  void RequirePen();
  void RequireBrush();

 protected:
  virtual void CreateHandle() {}
  HDC Dc();

 private:
  void Deselect();

  HDC dc_ = nullptr;
  HGDIOBJ original_font_ = nullptr;
  HGDIOBJ original_pen_ = nullptr;
  HGDIOBJ original_brush_ = nullptr;
  TFont font_;
  TPen pen_;
  TBrush brush_;
};

// A canvas for a window's client area or whole window, with a device context of its own while it is in use.
class TWindowCanvas : public TCanvas {
 public:
  explicit TWindowCanvas(HWND window, bool whole_window = false);
  ~TWindowCanvas() override;

 private:
  HWND window_;
  HDC owned_;
};

}  // namespace quorvel
