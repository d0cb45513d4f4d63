// The base of grids: a window of cells in columns and rows with one current cell, which Tab and the arrow keys
// move. What a cell shows is the descendant's: it draws the cells.
#pragma once

#include "toolkit/win_control.h"

namespace quorvel {

class TCustomGrid : public TCustomControl {
  QUORVEL_CLASS(TCustomGrid, TCustomControl)

 public:
  explicit TCustomGrid(TComponent* owner);

  int ColCount() const { return col_count_; }
  void SetColCount(int count);
  int RowCount() const { return row_count_; }
  void SetRowCount(int count);
  int DefaultColWidth() const { return col_width_; }
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return row_height_; }
  void SetDefaultRowHeight(int height);
  // The current cell.
  int Col() const { return col_; }
  int Row() const { return row_; }
  void MoveTo(int col, int row);
  // The cell's rectangle in client coordinates.
  TRect CellRect(int col, int row) const;

  // The current cell moved.
  TNotifyEvent OnSelectCell;

  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  // Draws one cell; the base fills it, in the highlight colour when it is the current one.
  virtual void DrawCell(int col, int row, const TRect& rect, bool current);
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  int col_count_ = 5;
  int row_count_ = 5;
  int col_width_ = 64;
  int row_height_ = 24;
  int col_ = 0;
  int row_ = 0;
};

}  // namespace quorvel
