#include "toolkit/grid.h"

#include <windowsx.h>

#include <algorithm>

namespace quorvel {
namespace {

// Keeps a cell's drawing inside the cell, and puts back the clipping that the device context had.
class CellClip {
 public:
  CellClip(HDC dc, const TRect& cell) : dc_(dc), saved_(CreateRectRgn(0, 0, 0, 0)) {
    had_clip_ = GetClipRgn(dc, saved_.Get()) == 1;
    IntersectClipRect(dc, cell.Left, cell.Top, cell.Right, cell.Bottom);
  }
  CellClip(const CellClip&) = delete;
  CellClip& operator=(const CellClip&) = delete;
  ~CellClip() { SelectClipRgn(dc_, had_clip_ ? saved_.Get() : nullptr); }

 private:
  HDC dc_;
  UniqueRegion saved_;
  bool had_clip_ = false;
};

}  // namespace

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
}

void TCustomGrid::SetColCount(int count) {
  if (count < 1 || count == col_count_) return;
  col_count_ = count;
  col_widths_.resize(count, col_width_);
  fixed_cols_ = std::min(fixed_cols_, count - 1);
  MoveTo(std::min(col_, count - 1), row_);
  Invalidate();
}

void TCustomGrid::SetRowCount(int count) {
  if (count < 1 || count == row_count_) return;
  row_count_ = count;
  fixed_rows_ = std::min(fixed_rows_, count - 1);
  MoveTo(col_, std::min(row_, count - 1));
  SetTopRow(top_row_);
  Invalidate();
}

void TCustomGrid::SetFixedCols(int count) {
  count = std::clamp(count, 0, col_count_ - 1);
  if (count == fixed_cols_) return;
  fixed_cols_ = count;
  MoveTo(std::max(col_, count), row_);
  Invalidate();
}

void TCustomGrid::SetFixedRows(int count) {
  count = std::clamp(count, 0, row_count_ - 1);
  if (count == fixed_rows_) return;
  fixed_rows_ = count;
  MoveTo(col_, std::max(row_, count));
  SetTopRow(top_row_);
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int width) {
  if (width < 1 || width == col_width_) return;
  col_width_ = width;
  std::fill(col_widths_.begin(), col_widths_.end(), width);
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
  if (height < 1 || height == row_height_) return;
  row_height_ = height;
  SetTopRow(top_row_);
  Invalidate();
}

int TCustomGrid::ColWidth(int col) const {
  return col >= 0 && col < col_count_ ? col_widths_[col] : 0;
}

void TCustomGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= col_count_ || width < 0 || width == col_widths_[col]) return;
  col_widths_[col] = width;
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int width) {
  if (width < 0 || width == line_width_) return;
  line_width_ = width;
  Invalidate();
}

void TCustomGrid::SetGridLineColor(TColor color) {
  if (color == line_color_) return;
  line_color_ = color;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor color) {
  if (color == fixed_color_) return;
  fixed_color_ = color;
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions options) {
  if (options == options_) return;
  options_ = options;
  Invalidate();
}

// A hidden column takes no line either.
int TCustomGrid::ColLeft(int col) const {
  int left = 0;
  for (int c = 0; c < col; ++c) {
    if (col_widths_[c] > 0) left += col_widths_[c] + line_width_;
  }
  return left;
}

// The top of a row on view; rows scrolled above the fixed ones have none.
int TCustomGrid::RowTop(int row) const {
  const int pitch = row_height_ + line_width_;
  if (row < fixed_rows_) return row * pitch;
  return (fixed_rows_ + row - top_row_) * pitch;
}

int TCustomGrid::VisibleRowCount() const {
  const int pitch = row_height_ + line_width_;
  return std::max(1, (ClientHeight() - fixed_rows_ * pitch + line_width_) / pitch);
}

int TCustomGrid::MaxTopRow() const {
  return std::max(fixed_rows_, row_count_ - VisibleRowCount());
}

void TCustomGrid::SetTopRow(int row) {
  row = std::clamp(row, fixed_rows_, MaxTopRow());
  if (row == top_row_) return;
  top_row_ = row;
  Invalidate();
  Notify(OnTopLeftChanged, *this);
}

void TCustomGrid::ScrollToCurrent() {
  if (row_ < fixed_rows_) return;
  if (row_ < top_row_) {
    SetTopRow(row_);
  } else if (row_ >= top_row_ + VisibleRowCount()) {
    SetTopRow(row_ - VisibleRowCount() + 1);
  }
}

TRect TCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= col_count_ || row < 0 || row >= row_count_) return {};
  if (row >= fixed_rows_ && row < top_row_) return {};
  if (col_widths_[col] == 0) return {};
  return Bounds(ColLeft(col), RowTop(row), col_widths_[col], row_height_);
}

bool TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  const int pitch = row_height_ + line_width_;
  if (x < 0 || y < 0) return false;
  const int line = y / pitch;
  row = line < fixed_rows_ ? line : top_row_ + line - fixed_rows_;
  if (row >= row_count_) return false;
  for (col = 0; col < col_count_; ++col) {
    if (col_widths_[col] > 0 && x < ColLeft(col) + col_widths_[col] + line_width_) return true;
  }
  return false;
}

bool TCustomGrid::Selected(int col, int row) const {
  if (row != row_ || col < fixed_cols_ || row < fixed_rows_) return false;
  return (options_ & goRowSelect) || col == col_;
}

void TCustomGrid::MoveTo(int col, int row) {
  col = std::clamp(col, std::min(fixed_cols_, col_count_ - 1), col_count_ - 1);
  row = std::clamp(row, std::min(fixed_rows_, row_count_ - 1), row_count_ - 1);
  if (col == col_ && row == row_) return;
  col_ = col;
  row_ = row;
  ScrollToCurrent();
  Invalidate();
  Notify(OnSelectCell, *this);
}

void TCustomGrid::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
  const int bottom = std::min(ClientHeight(), RowTop(row_count_));
  const int right = ColLeft(col_count_);
  for (int row = 0; row < row_count_; ++row) {
    if (row >= fixed_rows_ && row < top_row_) continue;
    const int top = RowTop(row);
    if (top >= ClientHeight()) break;
    const bool fixed_row = row < fixed_rows_;
    for (int col = 0; col < col_count_; ++col) {
      const TRect cell = CellRect(col, row);
      if (cell.Width() == 0) continue;
      const bool fixed = fixed_row || col < fixed_cols_;
      TGridDrawState state = fixed ? gdFixed : 0;
      if (!fixed && Selected(col, row)) state |= gdSelected;
      if (!fixed && col == col_ && row == row_ && Focused()) state |= gdFocused;
      const CellClip clip(canvas.Handle(), cell);
      DrawCell(col, row, cell, state);
    }
    // The line under the row, and those after each column.
    if (line_width_ > 0) {
      canvas.Brush().SetStyle(TBrushStyle::bsSolid);
      canvas.Brush().SetColor(line_color_);
      if (options_ & (fixed_row ? goFixedHorzLine : goHorzLine)) {
        canvas.FillRect({0, top + row_height_, right, top + row_height_ + line_width_});
      }
      if (options_ & (fixed_row ? goFixedVertLine : goVertLine)) {
        for (int col = 0; col < col_count_; ++col) {
          if (col_widths_[col] == 0) continue;
          const int x = ColLeft(col) + col_widths_[col];
          canvas.FillRect({x, top, x + line_width_, std::min(bottom, top + row_height_ + line_width_)});
        }
      }
    }
  }
}

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  (void)col;
  (void)row;
  TCanvas& canvas = Canvas();
  const bool focused = state & gdFocused;
  canvas.Brush().SetColor(state & gdFixed ? fixed_color_ : focused ? clHighlight : Color());
  canvas.FillRect(rect);
  if (focused) canvas.DrawFocusRect(rect);
}

// Tab moves on along the row and then to the next row, Shift+Tab back; the arrows move one cell, the page keys a
// page of rows, Home and End to the first and last row.
void TCustomGrid::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const bool by_rows = options_ & goRowSelect;
  const int first_col = std::min(fixed_cols_, col_count_ - 1), first_row = std::min(fixed_rows_, row_count_ - 1);
  const int cols = col_count_ - first_col;
  const int last = cols * (row_count_ - first_row) - 1;
  const int at = (row_ - first_row) * cols + (col_ - first_col);
  int next = at;
  switch (key) {
    case VK_TAB:
      if (shift & (ssCtrl | ssAlt)) return;
      next = std::clamp(at + (by_rows ? cols : 1) * (shift & ssShift ? -1 : 1), 0, last);
      break;
    case VK_LEFT:
      next = col_ > first_col ? at - 1 : at;
      break;
    case VK_RIGHT:
      next = col_ < col_count_ - 1 ? at + 1 : at;
      break;
    case VK_UP:
      next = row_ > first_row ? at - cols : at;
      break;
    case VK_DOWN:
      next = row_ < row_count_ - 1 ? at + cols : at;
      break;
    case VK_PRIOR:
      next = at - std::min(row_ - first_row, VisibleRowCount()) * cols;
      break;
    case VK_NEXT:
      next = at + std::min(row_count_ - 1 - row_, VisibleRowCount()) * cols;
      break;
    case VK_HOME:
      next = col_ - first_col;
      break;
    case VK_END:
      next = (row_count_ - 1 - first_row) * cols + col_ - first_col;
      break;
    default:
      return;
  }
  // The key goes on to the window, as a key that moved nothing would.
  MoveTo(first_col + next % cols, first_row + next / cols);
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  int col = 0, row = 0;
  if (button == TMouseButton::mbLeft && MouseToCell(x, y, col, row)) MoveTo(col, row);
}

void TCustomGrid::Resize() {
  SetTopRow(top_row_);
  TCustomControl::Resize();
}

void TCustomGrid::DoEnter() {
  Invalidate();
  TCustomControl::DoEnter();
}

void TCustomGrid::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

void TCustomGrid::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
      return;
    case WM_MOUSEWHEEL: {
      // Three rows a notch, as the system's lists scroll.
      const int notches = wheel_.Add(GET_WHEEL_DELTA_WPARAM(message.WParam));
      if (notches != 0) SetTopRow(top_row_ - notches * 3);
      message.Result = 0;
      return;
    }
  }
  TCustomControl::WndProc(message);
}

}  // namespace quorvel
