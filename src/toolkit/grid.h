// The base of grids: a window of cells in columns and rows with one current cell, which Tab and the arrow keys
// move. Rows and columns at the top and left can stay fixed while the others scroll by the wheel and the keys. What
// a cell shows is the descendant's: it draws the cells.
#pragma once

#include <vector>

#include "toolkit/wheel_notches.h"
#include "toolkit/win_control.h"

namespace quorvel {

enum TGridOption : uint16_t {
  goHorzLine = 1,
  goVertLine = 2,
  goFixedHorzLine = 4,
  goFixedVertLine = 8,
  goRangeSelect = 16,
  // The whole row of the current cell is selected, and the current cell moves by rows.
  goRowSelect = 32,
};
using TGridOptions = uint16_t;

enum TGridDrawStateFlag : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint8_t;

class TCustomGrid : public TCustomControl {
  QUORVEL_CLASS(TCustomGrid, TCustomControl)

 public:
  explicit TCustomGrid(TComponent* owner);

  int ColCount() const { return col_count_; }
  void SetColCount(int count);
  int RowCount() const { return row_count_; }
  void SetRowCount(int count);
  int FixedCols() const { return fixed_cols_; }
  void SetFixedCols(int count);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int count);
  int DefaultColWidth() const { return col_width_; }
  // Every column takes the width.
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return row_height_; }
  void SetDefaultRowHeight(int height);
  // A column of width 0 is hidden.
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int GridLineWidth() const { return line_width_; }
  void SetGridLineWidth(int width);
  TColor GridLineColor() const { return line_color_; }
  void SetGridLineColor(TColor color);
  TColor FixedColor() const { return fixed_color_; }
  void SetFixedColor(TColor color);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);

  // The current cell.
  int Col() const { return col_; }
  int Row() const { return row_; }
  void MoveTo(int col, int row);
  // The first scrolling row on view, and how many scrolling rows fit wholly.
  int TopRow() const { return top_row_; }
  void SetTopRow(int row);
  int VisibleRowCount() const;
  // The cell's rectangle in client coordinates; empty when it is scrolled out of view or hidden.
  TRect CellRect(int col, int row) const;
  // The cell under a client point; false outside the cells.
  bool MouseToCell(int x, int y, int& col, int& row) const;

  // The current cell moved.
  TNotifyEvent OnSelectCell;
  // The rows on view moved.
  TNotifyEvent OnTopLeftChanged;

  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  // Draws one cell; the base fills it, in the highlight colour when it is the current one and the grid has the focus.
  virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  void KeyDown(WORD& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Resize() override;
  void DoEnter() override;
  void DoExit() override;
  bool Selected(int col, int row) const;

 private:
  int ColLeft(int col) const;
  int RowTop(int row) const;
  int MaxTopRow() const;
  void ScrollToCurrent();

  TWheelNotches wheel_;
  int col_count_ = 5;
  int row_count_ = 5;
  int fixed_cols_ = 0;
  int fixed_rows_ = 0;
  int col_width_ = 64;
  int row_height_ = 24;
  std::vector<int> col_widths_ = std::vector<int>(5, 64);
  int line_width_ = 1;
  TColor line_color_ = clSilver;
  TColor fixed_color_ = clBtnFace;
  TGridOptions options_ = goHorzLine | goVertLine | goFixedHorzLine | goFixedVertLine;
  int col_ = 0;
  int row_ = 0;
  int top_row_ = 0;
};

}  // namespace quorvel
