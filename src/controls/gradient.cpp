#include "controls/gradient.h"

#include <cmath>

#include "toolkit/form.h"

namespace quorvel {
namespace {

// One channel per colour byte, in 16-bit fixed point, stepping from one colour to another over N steps.
class ColorSteps {
 public:
  ColorSteps(COLORREF from, COLORREF to, int steps) : left_(steps) {
    for (int i = 0; i < 3; ++i) {
      const int f = (from >> (8 * i)) & 0xFF, t = (to >> (8 * i)) & 0xFF;
      value_[i] = f * 65536;
      delta_[i] = steps > 0 ? (t - f) * 65536 / steps : 0;
    }
  }
  COLORREF Color() const { return RGB((value_[0] >> 16) & 0xFF, (value_[1] >> 16) & 0xFF, (value_[2] >> 16) & 0xFF); }
  // The colour never runs past the last one, however many bands ask.
  void Step() {
    if (left_ <= 0) return;
    --left_;
    for (int i = 0; i < 3; ++i) value_[i] += delta_[i];
  }

 private:
  int value_[3];
  int delta_[3];
  int left_;
};

void Fill(TCanvas& canvas, COLORREF color, const TRect& rect) {
  canvas.Brush().SetColor(static_cast<TColor>(color));
  canvas.FillRect(rect);
}

// A run of rows (or columns), each a step further, with neighbours of equal colour filled as one rectangle.
// `band(first, last)` gives the rectangle of positions first..last.
template <typename Band>
void FillSegment(TCanvas& canvas, int first, int count, int direction, COLORREF from, COLORREF to, Band band) {
  if (count <= 0) return;
  ColorSteps steps(from, to, count);
  int run_start = first;
  COLORREF run_color = steps.Color();
  for (int k = 1; k <= count; ++k) {
    steps.Step();
    const int position = first + k * direction;
    if (k == count || steps.Color() != run_color) {
      const int last = position - direction;
      Fill(canvas, run_color, band(std::min(run_start, last), std::max(run_start, last)));
      run_start = position;
      run_color = steps.Color();
    }
  }
}

// Copies the filled block next to itself until it covers the bitmap.
void TileByDoubling(TBitmap& bitmap, int filled_width, int filled_height) {
  const HDC dc = bitmap.Canvas().Handle();
  const int width = bitmap.Width(), height = bitmap.Height();
  while (filled_width < width || filled_height < height) {
    if (filled_height < height) {
      const int rows = std::min(filled_height, height - filled_height);
      BitBlt(dc, 0, filled_height, filled_width, rows, dc, 0, 0, SRCCOPY);
      filled_height += rows;
    }
    if (filled_width < width) {
      const int columns = std::min(filled_width, width - filled_width);
      BitBlt(dc, filled_width, 0, columns, filled_height, dc, 0, 0, SRCCOPY);
      filled_width += columns;
    }
  }
}

constexpr int kStrip = 8;

void FillLinearBands(TBitmap& bitmap, bool horizontal, bool centre, COLORREF start, COLORREF stop) {
  TCanvas& canvas = bitmap.Canvas();
  // Along the bands' run: rows for horizontal bands, columns for vertical ones.
  const int length = horizontal ? bitmap.Height() : bitmap.Width();
  const auto band = [horizontal](int first, int last) {
    return horizontal ? TRect{0, first, kStrip, last + 1} : TRect{first, 0, last + 1, kStrip};
  };
  if (!centre) {
    FillSegment(canvas, length - 1, length, -1, stop, start, band);
  } else {
    const int c = length / 2;
    FillSegment(canvas, c, c + 1, -1, stop, start, band);
    FillSegment(canvas, length - 1, length - c - 1, -1, start, stop, band);
  }
  if (horizontal) {
    TileByDoubling(bitmap, std::min(kStrip, bitmap.Width()), bitmap.Height());
  } else {
    TileByDoubling(bitmap, bitmap.Width(), std::min(kStrip, bitmap.Height()));
  }
}

// The pixel of a position. One that has fallen below zero is at the quadrant's edge: when the short axis runs out
// first, the bands that go on along the long one reach across the whole short side.
int PixelOf(int position) {
  return position < 0 ? 0 : position >> 16;
}

// The top-left quadrant (columns 0..hx, rows 0..hy) mirrored into the other three, row by row and column by
// column, so that the picture is symmetric to the pixel.
void MirrorQuadrant(TBitmap& bitmap, int hx, int hy) {
  const HDC dc = bitmap.Canvas().Handle();
  const int width = bitmap.Width(), height = bitmap.Height();
  for (int row = 0; row < height - hy - 1; ++row) BitBlt(dc, 0, height - 1 - row, hx + 1, 1, dc, 0, row, SRCCOPY);
  for (int column = 0; column < width - hx - 1; ++column) {
    BitBlt(dc, width - 1 - column, 0, 1, height, dc, column, 0, SRCCOPY);
  }
}

void FillBoxBands(TBitmap& bitmap, int dx, int dy, COLORREF start, COLORREF stop) {
  TCanvas& canvas = bitmap.Canvas();
  const int hx = (bitmap.Width() - 1) >> 1, hy = (bitmap.Height() - 1) >> 1;
  const int ax = std::max(hx - dx, 0), ay = std::max(hy - dy, 0);
  const int steps = std::max(ax, ay) + 1;
  const int step_x = ax * 65536 / steps, step_y = ay * 65536 / steps;
  int x = ax * 65536, y = ay * 65536;
  int previous_x = hx + 1, previous_y = hy + 1;
  ColorSteps colors(stop, start, steps);
  COLORREF band = colors.Color();
  // An axis without span stays at its edge, which it has reached already.
  for (;;) {
    const int edge_x = PixelOf(x), edge_y = PixelOf(y);
    x -= step_x;
    y -= step_y;
    colors.Step();
    const bool done = (x < 0 || ax == 0) && (y < 0 || ay == 0);
    if (done || colors.Color() != band) {
      canvas.Brush().SetColor(static_cast<TColor>(band));
      if (edge_y != previous_y) canvas.FillRect({edge_x, edge_y, hx + 1, previous_y});
      if (edge_x != previous_x) canvas.FillRect({edge_x, previous_y, previous_x, hy + 1});
      previous_x = edge_x;
      previous_y = edge_y;
      band = colors.Color();
    }
    if (done) break;
  }
  MirrorQuadrant(bitmap, hx, hy);
}

void FillDiagonalBands(TBitmap& bitmap, bool up, COLORREF start, COLORREF stop) {
  TCanvas& canvas = bitmap.Canvas();
  const int width = bitmap.Width(), height = bitmap.Height();
  const int steps = static_cast<int>(std::sqrt(double(width) * width + double(height) * height)) + 1;
  const int half = steps >> 1;
  ColorSteps colors(up ? start : stop, up ? stop : start, steps);
  const int step_x = (up ? 1 : -1) * (width * 65536 / half), step_y = height * 65536 / half;
  const int x0 = up ? 0 : width, xf = up ? width : 0;
  const auto polygon = [&](COLORREF color, std::initializer_list<TPoint> points) {
    canvas.Brush().SetColor(static_cast<TColor>(color));
    canvas.Polygon(std::span<const TPoint>(points.begin(), points.size()));
  };
  // From the start corner to the diagonal through the other two, then on to the far corner.
  for (int half_pass = 0; half_pass < 2; ++half_pass) {
    int x = x0 * 65536, y = height * 65536;
    int previous_x = x0, previous_y = height;
    COLORREF band = colors.Color();
    for (;;) {
      x += step_x;
      y -= step_y;
      colors.Step();
      if (y < 0) {
        if (half_pass == 0) {
          polygon(band, {{x0, 0}, {x0, previous_y}, {previous_x, height}, {xf, height}});
        } else {
          polygon(band, {{xf, 0}, {previous_x, 0}, {xf, previous_y}, {xf, 0}});
        }
        break;
      }
      if (colors.Color() == band) continue;
      const int edge_x = x >> 16, edge_y = y >> 16;
      if (edge_y != previous_y || edge_x != previous_x) {
        if (half_pass == 0) {
          polygon(band, {{x0, edge_y}, {x0, previous_y}, {previous_x, height}, {edge_x, height}});
        } else {
          polygon(band, {{edge_x, 0}, {previous_x, 0}, {xf, previous_y}, {xf, edge_y}});
        }
        previous_x = edge_x;
        previous_y = edge_y;
      }
      band = colors.Color();
    }
  }
}

}  // namespace

void FillGradient(TCanvas& canvas, const TRect& rect, TGradientDirection direction, TColor start_color,
                  TColor stop_color) {
  const int width = rect.Width(), height = rect.Height();
  if (width <= 0 || height <= 0) return;
  const COLORREF start = ColorToRGB(start_color), stop = ColorToRGB(stop_color);
  TBitmap bitmap(width, height);
  TCanvas& target = bitmap.Canvas();
  target.Pen().SetStyle(TPenStyle::psClear);
  target.Pen().SetWidth(1);
  SetROP2(target.Handle(), R2_COPYPEN);
  using enum TGradientDirection;
  switch (direction) {
    case gdDiagonalUp:
    case gdDiagonalDown:
      if (start == stop) {
        target.Brush().SetColor(static_cast<TColor>(start));
        target.Rectangle({0, 0, width + 1, height + 1});
      } else {
        FillDiagonalBands(bitmap, direction == gdDiagonalUp, start, stop);
      }
      break;
    case gdHorizontalEnd:
    case gdHorizontalCenter:
      FillLinearBands(bitmap, true, direction == gdHorizontalCenter, start, stop);
      break;
    case gdVerticalEnd:
    case gdVerticalCenter:
      FillLinearBands(bitmap, false, direction == gdVerticalCenter, start, stop);
      break;
    case gdHorizontalBox:
      FillBoxBands(bitmap, width >> 2, 0, start, stop);
      break;
    case gdVerticalBox:
      FillBoxBands(bitmap, 0, height >> 2, start, stop);
      break;
    case gdSquareBox:
      FillBoxBands(bitmap, 0, 0, start, stop);
      break;
    case gdBigSquareBox:
      FillBoxBands(bitmap, width >> 2, height >> 2, start, stop);
      break;
  }
  BitBlt(canvas.Handle(), rect.Left, rect.Top, width, height, target.Handle(), 0, 0, SRCCOPY);
}

void StretchDrawTransparent(TCanvas& canvas, TBitmap& bitmap, const TRect& dest, TColor transparent,
                            const TRect& source) {
  const int width = dest.Width(), height = dest.Height();
  if (width <= 0 || height <= 0 || bitmap.Empty()) return;
  TBitmap cell(width, height);
  SetStretchBltMode(cell.Canvas().Handle(), COLORONCOLOR);
  StretchBlt(cell.Canvas().Handle(), 0, 0, width, height, bitmap.Canvas().Handle(), source.Left, source.Top,
             source.Width(), source.Height(), SRCCOPY);
  TransparentBlt(canvas.Handle(), dest.Left, dest.Top, width, height, cell.Canvas().Handle(), 0, 0, width, height,
                 ColorToRGB(transparent));
}

void DrawGlyphCell(TCanvas& canvas, TBitmap& glyph, const TRect& rect, int cell, TSize cell_size) {
  const int width = rect.Width(), height = rect.Height();
  if (width <= 0 || height <= 0 || glyph.Empty()) return;
  TBitmap surface(width, height);
  BitBlt(surface.Canvas().Handle(), 0, 0, width, height, canvas.Handle(), rect.Left, rect.Top, SRCCOPY);
  const TColor transparent = static_cast<TColor>(glyph.Canvas().Pixel(0, glyph.Height() - 1));
  StretchDrawTransparent(surface.Canvas(), glyph, {0, 0, width, height}, transparent,
                         Bounds(cell * cell_size.Width, 0, cell_size.Width, cell_size.Height));
  BitBlt(canvas.Handle(), rect.Left, rect.Top, width, height, surface.Canvas().Handle(), 0, 0, SRCCOPY);
}

int GlyphCellCount(const TBitmap& glyph, int current) {
  const int width = glyph.Width(), height = glyph.Height();
  if (height <= 0 || width <= 0 || width % height != 0) return current;
  const int cells = width / height;
  return cells < 5 ? cells : 1;
}

void DrawParentBackground(TControl& control, HDC dc, bool invalidate_parent) {
  TWinControl* parent = control.Parent();
  if (!parent) return;
  {
    const SavedDC saved(dc);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x - control.Left(), origin.y - control.Top(), nullptr);
    IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
  if (invalidate_parent && !parent->Is<TCustomControl>() && !parent->Is<TForm>()) parent->Invalidate();
}

void DrawParentBackground(TControl& control, TCanvas& canvas, bool invalidate_parent) {
  DrawParentBackground(control, canvas.Handle(), invalidate_parent);
}

}  // namespace quorvel
