// The key of the soft keyboard: a windowless picture button that shows one cell of a glyph strip (normal, hot,
// pressed, disabled), stretched with fixed corners, and over it the text that the Shift and Caps Lock states choose,
// optionally with the other text small in a corner.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/control.h"

namespace quorvel {

enum class TDrawCharNum : uint8_t { dcnOne, dcnTwo };
enum class TKeyState : uint8_t { ksUp, ksDown };

class TZqMoreImage : public TGraphicControl {
  QUORVEL_CLASS(TZqMoreImage, TGraphicControl)

 public:
  // The button states, as the cells are chosen from them.
  enum TButtonState : uint8_t { kUp = 0, kDisabled = 1, kPressed = 2 };

  explicit TZqMoreImage(TComponent* owner);

  // A copy of the picture; a glyph whose width is a multiple of 4 has four cells, any other one.
  const TBitmap& Glyph() const { return glyph_; }
  void SetGlyph(const TBitmap& glyph);
  int NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(int count);
  int CellWidth() const { return cell_width_; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  int LimitWidth() const { return limit_width_; }
  void SetLimitWidth(int width);
  TDrawCharNum DrawCharNum() const { return draw_char_num_; }
  void SetDrawCharNum(TDrawCharNum value) { draw_char_num_ = value; }
  const std::string& LowerStr() const { return lower_; }
  void SetLowerStr(const std::string& text);
  const std::string& UpperStr() const { return upper_; }
  void SetUpperStr(const std::string& text);
  TKeyState ShiftState() const { return shift_state_; }
  void SetShiftState(TKeyState state);
  TKeyState CapsLockState() const { return caps_lock_state_; }
  void SetCapsLockState(TKeyState state);
  // Only the Shift state chooses the text (digits and symbols); otherwise Shift or Caps Lock do (letters).
  bool ShiftIsUpper() const { return shift_is_upper_; }
  void SetShiftIsUpper(bool value);
  bool Down() const { return down_; }
  void SetDown(bool down);
  TFont& TinyFont() { return tiny_font_; }
  // A null font is ignored.
  void SetTinyFont(const TFont* font);
  // The control takes the size of one cell.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);

  std::string GetDisplayText() const;
  TButtonState ButtonState() const { return state_; }
  bool Hot() const { return hot_; }
  // The cell that a paint shows now.
  int CellIndex() const;
  // How many times the control has painted itself, for those who check that a change repaints only when it shows.
  int PaintCount() const { return paint_count_; }

  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(TMessage& message) override;
  bool DialogChar(wchar_t key) override;

  // The pieces of a stretch with fixed corners of `limit` pixels: pairs of cell and client rectangles, the centre
  // first, then the corners (top left, top right, bottom left, bottom right), then the edges (top, bottom, left,
  // right).
  static std::vector<std::pair<TRect, TRect>> StretchPieces(TSize cell, TSize client, int limit);

  static std::span<const TPropertyInfo> Properties();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  bool ShowsUpper() const;
  void GlyphChanged();
  void Changed();
  // The cell that starts at `cell_left` of the glyph, onto the client area with its corners kept.
  void DrawStretched(HDC dest, HDC source, int cell_left, TSize cell, TSize client);
  void DrawCaption(TCanvas& canvas, const TRect& client);

  TBitmap glyph_;
  int num_glyphs_ = 1;
  int cell_width_ = 0;
  bool transparent_ = false;
  bool stretch_ = false;
  int limit_width_ = 3;
  TDrawCharNum draw_char_num_ = TDrawCharNum::dcnOne;
  std::string lower_;
  std::string upper_;
  TKeyState shift_state_ = TKeyState::ksUp;
  TKeyState caps_lock_state_ = TKeyState::ksUp;
  bool shift_is_upper_ = false;
  bool down_ = false;
  TFont tiny_font_;
  bool auto_size_ = false;
  TButtonState state_ = kUp;
  bool hot_ = false;
  TBitmap buffer_;
  int paint_count_ = 0;
};

}  // namespace quorvel
