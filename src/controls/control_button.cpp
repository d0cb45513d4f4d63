#include "controls/control_button.h"

#include "controls/drawing.h"
#include "controls/gradient.h"
#include "toolkit/themes.h"
#include "toolkit/win_control.h"

namespace quorvel {
namespace {

// Theme parts and states of the spin and combo box classes.
constexpr int kSpinUp = 1, kSpinDown = 2, kSpinUpHorizontal = 3, kSpinDownHorizontal = 4;
constexpr int kComboDropDown = 1;
constexpr int kNormal = 1, kHot = 2, kPressed = 3, kDisabled = 4;

}  // namespace

TW7ControlButton::TW7ControlButton(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(csCaptureMouse);
  SetBounds(0, 0, 17, 21);
  SetColor(clBtnFace);
  glyph_.OnChange = [this] { GlyphChanged(); };
}

void TW7ControlButton::SetStyle(TW7ControlButtonStyle style) {
  if (style == style_) return;
  style_ = style;
  Invalidate();
}

void TW7ControlButton::SetFlat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  Repaint();
}

void TW7ControlButton::SetFrameColor(TColor color) {
  if (color == frame_color_) return;
  frame_color_ = color;
  Invalidate();
}

void TW7ControlButton::SetNumGlyphs(int count) {
  count = std::clamp(count, 1, 4);
  if (count == num_glyphs_) return;
  num_glyphs_ = count;
  Invalidate();
}

void TW7ControlButton::GlyphChanged() {
  num_glyphs_ = GlyphCellCount(glyph_, num_glyphs_);
  Invalidate();
}

TSize TW7ControlButton::GetGlyphSize() const {
  return {glyph_.Width() / num_glyphs_, glyph_.Height()};
}

bool TW7ControlButton::Hot() const {
  return down_ || (mouse_inside_ && Enabled());
}

void TW7ControlButton::MouseEnter() {
  mouse_inside_ = true;
  const TAliveGuard alive(*this);
  TGraphicControl::MouseEnter();
  if (alive && (flat_ || ThemesEnabled())) Repaint();
}

void TW7ControlButton::MouseLeave() {
  mouse_inside_ = false;
  const TAliveGuard alive(*this);
  TGraphicControl::MouseLeave();
  if (alive && (flat_ || ThemesEnabled())) Repaint();
}

// After a click the hot state follows where the pointer really is.
void TW7ControlButton::UpdateHotState() {
  if (!(flat_ || ThemesEnabled()) || !Enabled()) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  mouse_inside_ = FindDragTarget({cursor.x, cursor.y}, true) != this;
  Perform(mouse_inside_ ? CM_MOUSELEAVE : CM_MOUSEENTER);
}

void TW7ControlButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TGraphicControl::MouseDown(button, shift, x, y);
  if (!alive) return;
  if (button == TMouseButton::mbLeft && Enabled()) {
    if (!down_) {
      down_ = true;
      Invalidate();
    }
    press_.Start();
  }
  if (repeat_clicks_) {
    if (!repeat_timer_) repeat_timer_ = std::make_unique<Timer>([this] { RepeatTimerTick(); });
    repeat_timer_->Start(initial_delay_);
  }
}

void TW7ControlButton::RepeatTimerTick() {
  repeat_timer_->Start(delay_);
  if (!down_ || !MouseCapture()) return;
  try {
    Click();
  } catch (...) {
    if (repeat_timer_) repeat_timer_->Stop();
    throw;
  }
}

void TW7ControlButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!alive) return;
  if (const std::optional<bool> over = press_.Released(x, y)) {
    down_ = false;
    mouse_inside_ = false;
    Repaint();
    if (*over) Click();
    if (!alive) return;
    UpdateHotState();
    if (!alive) return;
  }
  if (repeat_timer_) repeat_timer_->Stop();
}

void TW7ControlButton::WndProc(TMessage& message) {
  TGraphicControl::WndProc(message);
}

void TW7ControlButton::Paint() {
  TRect rect = ClientRect();
  switch (style_) {
    case TW7ControlButtonStyle::cbsNone: {
      if (glyph_.Empty()) return;
      rect = rect.Inflated(-1, -1);
      const TSize size = GetGlyphSize();
      TRect cell = CenteredBounds(rect, size.Width, size.Height);
      if (down_) cell = ThemesEnabled() ? cell.Offset(1, 0) : cell.Offset(1, 1);
      DrawGlyph(cell);
      return;
    }
    case TW7ControlButtonStyle::cbsDropDown:
      DrawDropDownFace(rect);
      return;
    default:
      DrawArrowFace(rect);
      return;
  }
}

void TW7ControlButton::DrawGlyph(const TRect& rect) {
  DrawGlyphCell(Canvas(), glyph_, rect, num_glyphs_ < 2 || Enabled() ? 0 : 1, GetGlyphSize());
}

void TW7ControlButton::DrawArrowFace(TRect rect) {
  DrawFace(rect, false);
}

void TW7ControlButton::DrawDropDownFace(TRect rect) {
  DrawFace(rect, true);
}

// The arrow and drop-down faces differ only in the themed part and the glyph.
void TW7ControlButton::DrawFace(TRect rect, bool drop_down) {
  TCanvas& canvas = Canvas();
  const bool hot = Hot();
  const auto glyph = [&](const TRect& r, bool themed) {
    if (drop_down) return DrawDropDownArrow(canvas, r, themed, Enabled(), down_);
    static constexpr TArrowDirection kDirections[] = {TArrowDirection::kUp, TArrowDirection::kLeft,
                                                      TArrowDirection::kUp, TArrowDirection::kRight,
                                                      TArrowDirection::kDown};
    DrawArrowGlyph(canvas, r, themed, kDirections[static_cast<int>(style_)], down_, Enabled());
  };
  if (ThemesEnabled()) {
    if (drop_down) rect = rect.Inflated(1, 1);
    if (flat_ && !hot) {
      canvas.Brush().SetColor(Color());
      canvas.FillRect(rect);
      return glyph(rect, true);
    }
    const int state = hot ? (down_ ? kPressed : kHot) : (Enabled() ? kNormal : kDisabled);
    if (drop_down) {
      DrawThemedPart(canvas.Handle(), L"COMBOBOX", kComboDropDown, state, rect);
    } else {
      static constexpr int kParts[] = {0, kSpinDownHorizontal, kSpinUp, kSpinUpHorizontal, kSpinDown};
      DrawThemedPart(canvas.Handle(), L"SPIN", kParts[static_cast<int>(style_)], state, rect);
    }
    return;
  }
  TColor fill;
  if (flat_) {
    if (hot) rect = DrawRectLines(canvas, rect, frame_color_);
    fill = Color();
  } else {
    rect = DrawRectLines(canvas, rect, down_ ? clBtnShadow : frame_color_);
    fill = clBtnFace;
  }
  canvas.Brush().SetColor(fill);
  canvas.FillRect(rect);
  glyph(rect, false);
}

}  // namespace quorvel
