/*
 * Stores cell texts in rows that grow only as far as they are written, and draws them. Cell reads
 * anything not stored as empty, which lets DrawCell ask for any cell without checking.
 */
#include "toolkit/string_grid.h"

namespace quorvel {

TStringGrid::TStringGrid(TComponent* owner) : TCustomGrid(owner) {}

std::string TStringGrid::Cell(int col, int row) const {
  if (row < 0 || row >= static_cast<int>(cells_.size()) || col < 0) return {};
  const auto& line = cells_[row];
  return col < static_cast<int>(line.size()) ? line[col] : std::string();
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  // Writing column 2 of row 5 in an empty grid makes six rows, of which only the last gets three
  // columns.
  if (row >= static_cast<int>(cells_.size())) cells_.resize(row + 1);
  auto& line = cells_[row];
  if (col >= static_cast<int>(line.size())) line.resize(col + 1);
  // An empty text for a new cell also ends here, without a repaint.
  if (line[col] == text) return;
  line[col] = text;
  // Only a cell on view is painted again: filling a long list asks the system for nothing about the rest.
  const TRect cell = CellRect(col, row);
  if (cell.Width() > 0 && cell.Top < ClientHeight()) InvalidateRect(&cell, false);
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (default_drawing_) {
    TCanvas& canvas = Canvas();
    // Fixed cells are not highlighted, nor is the selection while the grid lacks the focus.
    const bool highlighted = (state & gdSelected) && !(state & gdFixed) && Focused();
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(state & gdFixed ? FixedColor() : highlighted ? clHighlight : Color());
    canvas.FillRect(rect);
    canvas.Font().SetColor(highlighted ? clHighlightText : Font().Color());
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextOut(rect.Left + 2, rect.Top + 2, Cell(col, row));
    // The handler below starts with a solid brush, not the clear one used for the text.
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  }
  if (OnDrawCell) OnDrawCell(*this, col, row, rect, state);
}

}  // namespace quorvel
