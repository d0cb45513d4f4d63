#include "toolkit/grid.h"

#include <algorithm>

namespace quorvel {

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
}

void TCustomGrid::SetColCount(int count) {
  if (count < 1 || count == col_count_) return;
  col_count_ = count;
  MoveTo(std::min(col_, count - 1), row_);
  Invalidate();
}

void TCustomGrid::SetRowCount(int count) {
  if (count < 1 || count == row_count_) return;
  row_count_ = count;
  MoveTo(col_, std::min(row_, count - 1));
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int width) {
  if (width < 1 || width == col_width_) return;
  col_width_ = width;
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
  if (height < 1 || height == row_height_) return;
  row_height_ = height;
  Invalidate();
}

TRect TCustomGrid::CellRect(int col, int row) const {
  return Bounds(col * col_width_, row * row_height_, col_width_ - 1, row_height_ - 1);
}

void TCustomGrid::MoveTo(int col, int row) {
  col = std::clamp(col, 0, col_count_ - 1);
  row = std::clamp(row, 0, row_count_ - 1);
  if (col == col_ && row == row_) return;
  col_ = col;
  row_ = row;
  Invalidate();
  Notify(OnSelectCell, *this);
}

void TCustomGrid::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
  // The lines between the cells, then the cells inside them.
  canvas.Pen().SetColor(clSilver);
  const int right = col_count_ * col_width_ - 1, bottom = row_count_ * row_height_ - 1;
  for (int col = 1; col <= col_count_; ++col) {
    canvas.MoveTo(col * col_width_ - 1, 0);
    canvas.LineTo(col * col_width_ - 1, bottom + 1);
  }
  for (int row = 1; row <= row_count_; ++row) {
    canvas.MoveTo(0, row * row_height_ - 1);
    canvas.LineTo(right + 1, row * row_height_ - 1);
  }
  for (int row = 0; row < row_count_; ++row) {
    for (int col = 0; col < col_count_; ++col) DrawCell(col, row, CellRect(col, row), col == col_ && row == row_);
  }
}

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, bool current) {
  (void)col;
  (void)row;
  TCanvas& canvas = Canvas();
  const bool focused = current && Focused();
  canvas.Brush().SetColor(focused ? clHighlight : Color());
  canvas.FillRect(rect);
  if (focused) canvas.DrawFocusRect(rect);
}

// Tab moves on along the row and then to the next row, Shift+Tab back; the arrows move one cell.
void TCustomGrid::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const int last = col_count_ * row_count_ - 1;
  const int at = row_ * col_count_ + col_;
  int next = at;
  switch (key) {
    case VK_TAB:
      if (shift & (ssCtrl | ssAlt)) return;
      next = std::clamp(at + (shift & ssShift ? -1 : 1), 0, last);
      break;
    case VK_LEFT:
      next = col_ > 0 ? at - 1 : at;
      break;
    case VK_RIGHT:
      next = col_ < col_count_ - 1 ? at + 1 : at;
      break;
    case VK_UP:
      next = row_ > 0 ? at - col_count_ : at;
      break;
    case VK_DOWN:
      next = row_ < row_count_ - 1 ? at + col_count_ : at;
      break;
    default:
      return;
  }
  // The key goes on to the window, as a key that moved nothing would.
  MoveTo(next % col_count_, next / col_count_);
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == TMouseButton::mbLeft && x >= 0 && y >= 0) MoveTo(x / col_width_, y / row_height_);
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
  if (message.Msg == WM_GETDLGCODE) {
    message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    return;
  }
  TCustomControl::WndProc(message);
}

}  // namespace quorvel
