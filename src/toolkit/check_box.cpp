#include "toolkit/check_box.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cwctype>

#include "toolkit/accelerator.h"
#include "toolkit/bitmap.h"
#include "toolkit/themes.h"

namespace quorvel {
namespace {

constexpr int kGlyphSize = 13;
constexpr int kGap = 4;

}  // namespace

TCheckBox::TCheckBox(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle((ControlStyle() | csOpaque) & ~csAcceptsControls);
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  SetParentColor(true);
}

void TCheckBox::SetState(TCheckBoxState state) {
  ChangeState(state, !toggling_);
}

void TCheckBox::ChangeState(TCheckBoxState state, bool click) {
  if (state == state_) return;
  state_ = state;
  Invalidate();
  if (click) TCustomControl::Click();
}

void TCheckBox::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

TRect TCheckBox::GlyphRect() const {
  const int top = (Height() - kGlyphSize) / 2;
  const int left = alignment_ == TAlignment::taLeftJustify ? Width() - kGlyphSize : 0;
  return Bounds(left, top, kGlyphSize, kGlyphSize);
}

TRect TCheckBox::TextRect() const {
  if (alignment_ == TAlignment::taLeftJustify) return {0, 0, Width() - kGlyphSize - kGap, Height()};
  return {kGlyphSize + kGap, 0, Width(), Height()};
}

void TCheckBox::Toggle() {
  TCheckBoxState next = TCheckBoxState::cbUnchecked;
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      next = allow_grayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked;
      break;
    case TCheckBoxState::cbGrayed:
      next = TCheckBoxState::cbChecked;
      break;
    case TCheckBoxState::cbChecked:
      break;
  }
  toggling_ = true;
  SetState(next);
  toggling_ = false;
}

void TCheckBox::Click() {
  Toggle();
  TCustomControl::Click();
}

void TCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TAliveGuard alive(*this);
  TCustomControl::MouseDown(button, shift, x, y);
  if (alive && button == TMouseButton::mbLeft && CanFocus() && !Focused()) SetFocus();
}

void TCheckBox::KeyPress(wchar_t& key) {
  TCustomControl::KeyPress(key);
  if (key == L' ') {
    key = 0;
    Click();
  }
}

bool TCheckBox::DialogChar(wchar_t key) {
  if (std::towlower(AcceleratorOf(Caption())) != std::towlower(key) || !CanFocus()) return false;
  TAliveGuard alive(*this);
  SetFocus();
  if (alive) Click();
  return true;
}

void TCheckBox::DoEnter() {
  Invalidate();
  TCustomControl::DoEnter();
}

void TCheckBox::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

void TCheckBox::WndProc(TMessage& message) {
  // The space bar is ours, not the form's.
  if (message.Msg == WM_GETDLGCODE) {
    message.Result = DLGC_WANTCHARS;
    return;
  }
  TCustomControl::WndProc(message);
}

void TCheckBox::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  // Drawn off screen and copied once, so that the glyph does not flicker as it turns.
  TBitmap buffer(client.Width(), client.Height(), TPixelFormat::pf24bit);
  TCanvas& out = buffer.Canvas();
  out.Font().Assign(Font());
  out.Brush().SetColor(Color());
  out.FillRect(client);

  DrawGlyph(out.Handle(), GlyphRect());

  TRect text = TextRect();
  out.Brush().SetStyle(TBrushStyle::bsClear);
  if (!Enabled()) out.Font().SetColor(clGrayText);
  TRect measured = text;
  out.DrawText(Caption(), measured, DT_SINGLELINE | DT_CALCRECT);
  const UINT align = alignment_ == TAlignment::taLeftJustify ? DT_RIGHT : DT_LEFT;
  out.DrawText(Caption(), text, DT_SINGLELINE | DT_VCENTER | align);
  if (Focused() && !Caption().empty()) {
    // The focus rectangle hugs the caption.
    const int width = std::min(measured.Width(), text.Width());
    const int left = align == DT_RIGHT ? text.Right - width : text.Left;
    const int top = (Height() - measured.Height()) / 2;
    out.Brush().SetStyle(TBrushStyle::bsSolid);
    out.DrawFocusRect(Bounds(left - 1, top, width + 2, measured.Height()));
  }
  canvas.CopyRect(client, out, client);
}

void TCheckBox::DrawGlyph(HDC dc, const TRect& glyph) {
  static constexpr int kThemeStates[] = {CBS_UNCHECKEDNORMAL, CBS_CHECKEDNORMAL, CBS_MIXEDNORMAL};
  static constexpr UINT kClassicStates[] = {0, DFCS_CHECKED, DFCS_CHECKED | DFCS_INACTIVE};
  const int index = static_cast<int>(state_);
  const int themed_state = Enabled() ? kThemeStates[index] : kThemeStates[index] + 3;
  if (!ThemesEnabled() || !DrawThemedPart(dc, L"BUTTON", BP_CHECKBOX, themed_state, glyph)) {
    RECT box = glyph.Win();
    UINT flags = DFCS_BUTTONCHECK | DFCS_FLAT | kClassicStates[index];
    if (!Enabled()) flags |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, flags);
  }
}

std::span<const TPropertyInfo> TCheckBox::Properties() {
  static const TPropertyInfo properties[] = {MakeProperty<TCheckBox, bool>(
      "Checked", TPropertyInfo::Kind::kBoolean, &TCheckBox::Checked, &TCheckBox::SetChecked)};
  return properties;
}

}  // namespace quorvel
