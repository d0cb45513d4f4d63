/*
 * Draws one key of the soft keyboard from a glyph strip of up to four cells and lays its one or
 * two labels on top. Setters store a value and invalidate; Paint then picks the cell from the
 * button state and composes everything in an off-screen buffer before copying it out. The shift
 * and caps lock states decide which label is the current one, and that label also supplies the
 * accelerator character. Mouse handlers update the state and repaint at once when the strip has
 * more than one cell.
 */
#include "windows/soft_keyboard/key_image.h"

#include <cwctype>

#include "base/encoding.h"

namespace quorvel {
namespace {

// The character after a single "&" of the text, lower-cased; 0 when there is none.
wchar_t KeyAccelerator(const std::string& text) {
  const std::wstring wide = ToWide(text);
  for (size_t i = 0; i + 1 < wide.size(); ++i) {
    // In "&&&A" the first two characters are skipped as a pair and the third marks "a". A lone "&"
    // at the end marks nothing, as the loop stops one character short.
    if (wide[i] != L'&') continue;
    if (wide[i + 1] != L'&') return static_cast<wchar_t>(std::towlower(wide[i + 1]));
    ++i;  // "&&" is a plain "&"
  }
  return 0;
}

}  // namespace

TZqMoreImage::TZqMoreImage(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 75, 21);
  SetParentFont(false);
  Font().SetName("Verdana");
  Font().SetSize(9);
  Font().SetColor(clBlack);
  tiny_font_.SetName("Verdana");
  tiny_font_.SetSize(7);
  tiny_font_.SetColor(0x8E8E8F);
  // Hooked up after the defaults are set, so those assignments do not call Invalidate through it.
  tiny_font_.OnChange = [this] { Invalidate(); };
}

void TZqMoreImage::SetGlyph(const TBitmap& glyph) {
  glyph_.Assign(glyph);
  // The cell count is guessed from the width: 60 pixels give four cells of 15, 61 pixels give one.
  // This overrides an earlier SetNumGlyphs, so a caller with another count must set it after the
  // glyph.
  if (glyph_.Width() > 0) num_glyphs_ = glyph_.Width() % 4 == 0 ? 4 : 1;
  GlyphChanged();
  Invalidate();
}

void TZqMoreImage::SetNumGlyphs(int count) {
  // Never below 1, because GlyphChanged divides by it.
  num_glyphs_ = std::clamp(count, 1, 4);
  GlyphChanged();
  Invalidate();
}

void TZqMoreImage::GlyphChanged() {
  if (glyph_.Width() == 0) return;
  // The division drops a remainder: a strip 62 wide with four cells has cells of 15, and its last
  // two columns are not drawn.
  cell_width_ = glyph_.Width() / num_glyphs_;
  if (auto_size_ && cell_width_ > 0 && glyph_.Height() > 0) {
    // Calls the base method directly, past the override that invalidates; the callers of
    // GlyphChanged invalidate afterwards themselves.
    TGraphicControl::SetBounds(Left(), Top(), cell_width_, glyph_.Height());
  }
}

void TZqMoreImage::SetAutoSize(bool auto_size) {
  if (auto_size == auto_size_) return;
  auto_size_ = auto_size;
  GlyphChanged();
  Invalidate();
}

void TZqMoreImage::Changed() {
  Invalidate();
}

void TZqMoreImage::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Changed();
}

void TZqMoreImage::SetStretch(bool stretch) {
  if (stretch == stretch_) return;
  stretch_ = stretch;
  Changed();
}

void TZqMoreImage::SetLimitWidth(int width) {
  if (width == limit_width_) return;
  limit_width_ = width;
  Changed();
}

void TZqMoreImage::SetLowerStr(const std::string& text) {
  if (text == lower_) return;
  lower_ = text;
  Changed();
}

void TZqMoreImage::SetUpperStr(const std::string& text) {
  if (text == upper_) return;
  upper_ = text;
  Changed();
}

void TZqMoreImage::SetShiftIsUpper(bool value) {
  if (value == shift_is_upper_) return;
  shift_is_upper_ = value;
  Changed();
}

void TZqMoreImage::SetShiftState(TKeyState state) {
  // The label is compared before and after, so a state change that leaves the same text showing
  // costs no repaint.
  const std::string before = GetDisplayText();
  shift_state_ = state;
  if (GetDisplayText() != before) Changed();
}

void TZqMoreImage::SetCapsLockState(TKeyState state) {
  const std::string before = GetDisplayText();
  caps_lock_state_ = state;
  if (GetDisplayText() != before) Changed();
}

void TZqMoreImage::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  state_ = down ? kPressed : kUp;
  Changed();
}

void TZqMoreImage::SetTinyFont(const TFont* font) {
  if (!font) return;
  tiny_font_.Assign(*font);
  Changed();
}

bool TZqMoreImage::ShowsUpper() const {
  // With this flag set caps lock has no say; without it either key brings up the upper label.
  if (shift_is_upper_) return shift_state_ == TKeyState::ksDown;
  return shift_state_ == TKeyState::ksDown || caps_lock_state_ == TKeyState::ksDown;
}

std::string TZqMoreImage::GetDisplayText() const {
  return ShowsUpper() ? upper_ : lower_;
}

int TZqMoreImage::CellIndex() const {
  TButtonState state = state_;
  if (!Enabled()) state = kDisabled;
  int index = 0;
  switch (state) {
    case kUp:
      index = hot_ ? 1 : 0;
      break;
    case kDisabled:
      index = 3;
      break;
    case kPressed:
      // A pressed key shows the pressed cell only while the mouse is over it or it is held by
      // SetDown; otherwise it falls back to the first cell.
      index = hot_ || down_ ? 2 : 0;
      break;
  }
  // A strip with fewer cells uses its first one for the states it lacks: with two cells, hot has
  // its own picture but pressed and disabled do not.
  return index < num_glyphs_ ? index : 0;
}

void TZqMoreImage::SetBounds(int left, int top, int width, int height) {
  TGraphicControl::SetBounds(left, top, width, height);
  Invalidate();
}

// Cuts the cell into nine pieces, given as source and target pairs: the corners keep their size,
// the edges stretch one way and the centre both ways. For a 20 x 20 cell, a limit of 4 and a 75 x
// 21 control, the centre goes from 4..16 both ways to 4..71 across and 4..17 down.
std::vector<std::pair<TRect, TRect>> TZqMoreImage::StretchPieces(TSize cell, TSize client, int limit) {
  const int l = limit;
  const int cw = cell.Width;
  const int ch = cell.Height;
  const int w = client.Width;
  const int h = client.Height;
  return {
      {{l, l, cw - l, ch - l}, {l, l, w - l, h - l}},   {{0, 0, l, l}, {0, 0, l, l}},
      {{cw - l, 0, cw, l}, {w - l, 0, w, l}},           {{0, ch - l, l, ch}, {0, h - l, l, h}},
      {{cw - l, ch - l, cw, ch}, {w - l, h - l, w, h}}, {{l, 0, cw - l, l}, {l, 0, w - l, l}},
      {{l, ch - l, cw - l, ch}, {l, h - l, w - l, h}},  {{0, l, l, ch - l}, {0, l, l, h - l}},
      {{cw - l, l, cw, ch - l}, {w - l, l, w, h - l}},
  };
}

void TZqMoreImage::Paint() {
  ++paint_count_;
  // A disabled state left over from a disabled spell goes back to up.
  if (!Enabled()) {
    state_ = kDisabled;
  } else if (state_ == kDisabled) {
    state_ = kUp;
  }
  const TRect client = ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  buffer_.SetSize(client.Width(), client.Height());
  TCanvas& out = buffer_.Canvas();
  out.Font().Assign(Font());
  buffer_.SetTransparent(transparent_);
  out.Brush().SetStyle(TBrushStyle::bsSolid);
  out.Brush().SetColor(clWhite);
  out.FillRect(client);
  if (glyph_.Empty()) {
    out.Brush().SetColor(clBlack);
    out.FrameRect(client);
  } else {
    const HDC source = glyph_.Canvas().Handle();
    const HDC dest = out.Handle();
    // This mode drops rows and columns when shrinking instead of combining them, so no mixed
    // colours appear.
    SetStretchBltMode(dest, COLORONCOLOR);
    const int x = CellIndex() * cell_width_;
    const TSize cell{cell_width_, glyph_.Height()};
    // The cell is stretched as a whole when there is no border limit to keep or when it already
    // has the control's size.
    if (!stretch_ || limit_width_ <= 0 || auto_size_ ||
        (cell.Width == client.Width() && cell.Height == client.Height())) {
      StretchBlt(dest, 0, 0, client.Width(), client.Height(), source, x, 0, cell.Width, cell.Height, SRCCOPY);
    } else {
      DrawStretched(dest, source, x, cell, {client.Width(), client.Height()});
    }
  }
  DrawCaption(out, client);
  buffer_.Draw(Canvas(), client);
}

void TZqMoreImage::DrawStretched(HDC dest, HDC source, int cell_left, TSize cell, TSize client) {
  for (const auto& [from, to] : StretchPieces(cell, client, limit_width_)) {
    StretchBlt(dest, to.Left, to.Top, to.Width(), to.Height(), source, cell_left + from.Left, from.Top, from.Width(),
               from.Height(), SRCCOPY);
  }
}

void TZqMoreImage::DrawCaption(TCanvas& canvas, const TRect& client) {
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  const std::string shown = GetDisplayText();
  if (draw_char_num_ == TDrawCharNum::dcnOne) {
    TRect measured = client;
    // DT_CALCRECT measures without drawing. A text of 9 x 15 in a 75 x 21 control then starts at
    // 33, 3.
    canvas.DrawText(shown, measured, DT_SINGLELINE | DT_CALCRECT);
    const TRect rect =
        client.Offset((client.Width() - measured.Width()) / 2, (client.Height() - measured.Height()) / 2);
    TRect box = Bounds(rect.Left, rect.Top, measured.Width(), measured.Height());
    canvas.DrawText(shown, box, DT_SINGLELINE | DT_CENTER | DT_NOCLIP);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    return;
  }
  const bool upper = ShowsUpper();
  const std::string other = upper ? lower_ : upper_;
  // DT_NOPREFIX shows "&" as a plain character here, while the single label above is drawn with
  // prefix handling.
  constexpr UINT kFlags = DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX | DT_NOCLIP;
  // The lower label sits at the bottom left, the upper one at the top right, whichever is the large one.
  const auto place = [](const TRect& rect, TSize size, bool at_bottom) {
    if (at_bottom) return TRect{rect.Left, rect.Bottom - size.Height, rect.Left + size.Width, rect.Bottom};
    return TRect{rect.Right - size.Width, rect.Top, rect.Right, rect.Top + size.Height};
  };
  TRect rect = client;
  const int inset = upper ? 2 : 3;
  rect.Top += inset;
  rect.Bottom -= inset;
  // Both boxes take the size of "@" rather than of the label, so labels of different widths are
  // centred on the same spot; DT_NOCLIP lets a wider one run over.
  TRect box = place(rect, canvas.TextExtent("@"), !upper);
  canvas.DrawText(shown, box, kFlags);
  if (upper) {
    rect.Left += 2;
    rect.Right -= 2;
  } else {
    // Evens out the different insets: in a 75 x 21 control the small label's area runs from 2 to
    // 19 down in both cases.
    rect = {rect.Left + 1, rect.Top - 1, rect.Right - 1, rect.Bottom + 1};
  }
  canvas.Font().Assign(tiny_font_);
  // Measured again because the tiny font is now selected and its "@" is smaller.
  box = place(rect, canvas.TextExtent("@"), upper);
  canvas.DrawText(other, box, kFlags);
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
}

void TZqMoreImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The base call may run a handler that destroys this control, so the guard is asked before a
  // member is touched again.
  TAliveGuard alive(*this);
  TGraphicControl::MouseDown(button, shift, x, y);
  if (!alive) return;
  state_ = kPressed;
  if (num_glyphs_ > 1) Repaint();
}

void TZqMoreImage::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TAliveGuard alive(*this);
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!alive) return;
  // A key held by SetDown stays pressed when the mouse button is let go.
  if (!down_) state_ = kUp;
  if (num_glyphs_ > 1) Repaint();
}

void TZqMoreImage::MouseEnter() {
  hot_ = true;
  if (num_glyphs_ > 1) Repaint();
  // The base call comes last, so no member is touched after the handlers it may run.
  TGraphicControl::MouseEnter();
}

void TZqMoreImage::MouseLeave() {
  hot_ = false;
  if (num_glyphs_ > 1) Repaint();
  TGraphicControl::MouseLeave();
}

void TZqMoreImage::WndProc(TMessage& message) {
  // A quick second press counts as a press of its own, so a double click types twice.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
  TGraphicControl::WndProc(message);
}

bool TZqMoreImage::DialogChar(wchar_t key) {
  const wchar_t accelerator = KeyAccelerator(GetDisplayText());
  // Both sides are lower-cased, so the letter's case does not matter. The accelerator comes from
  // the label now showing and can change with shift or caps lock.
  if (!accelerator || accelerator != static_cast<wchar_t>(std::towlower(key)) || !Enabled()) return false;
  Click();
  return true;
}

std::span<const TPropertyInfo> TZqMoreImage::Properties() {
  // Static, because the returned span only points at the table and must stay valid after the call.
  static const TPropertyInfo properties[] = {MakeProperty<TZqMoreImage, bool>(
      "Transparent", TPropertyInfo::Kind::kBoolean, &TZqMoreImage::Transparent, &TZqMoreImage::SetTransparent)};
  return properties;
}

}  // namespace quorvel
