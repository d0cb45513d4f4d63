// The string grid: a grid whose cells hold texts. Each cell is drawn with its text unless the grid's OnDrawCell
// draws it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/grid.h"

namespace quorvel {

using TDrawCellEvent =
    std::function<void(TComponent& sender, int col, int row, const TRect& rect, TGridDrawState state)>;

class TStringGrid : public TCustomGrid {
  QUORVEL_CLASS(TStringGrid, TCustomGrid)

 public:
  explicit TStringGrid(TComponent* owner);

  // Empty for a cell outside the grid; writing one outside does nothing.
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  // The cell is filled and its text drawn first; OnDrawCell may then draw over it.
  bool DefaultDrawing() const { return default_drawing_; }
  void SetDefaultDrawing(bool on) { default_drawing_ = on; }

  // On the grid's canvas, clipped to the cell.
  TDrawCellEvent OnDrawCell;

 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;

 private:
  std::vector<std::vector<std::string>> cells_;  // by row, then column
  bool default_drawing_ = true;
};

}  // namespace quorvel
