#include "controls/button_edit.h"

#include <array>
#include <memory>

#include "toolkit/themes.h"

namespace quorvel {
namespace {

constexpr const wchar_t* kGlyphResources[] = {
    nullptr,
    L"W7BTNEDT_LOOKUP",
    L"W7BTNEDT_DROPDOWN",
    L"W7BTNEDT_CALENDAR",
    L"W7BTNEDT_ACCEPT",
    L"W7BTNEDT_REJECT",
    L"W7BTNEDT_FOLDER",
    L"W7BTNEDT_FIND",
    L"W7BTNEDT_SEARCH",
    L"W7BTNEDT_CALC",
};

}  // namespace

const TBitmap& GetButtonKindBitmap(TButtonKind kind) {
  static std::array<std::unique_ptr<TBitmap>, 10> cache;
  const size_t slot = static_cast<size_t>(kind) & 0x7F;
  auto& bitmap = cache.at(slot);
  if (!bitmap) {
    bitmap = std::make_unique<TBitmap>();
    if (kGlyphResources[slot]) bitmap->LoadFromResourceName(kGlyphResources[slot]);
  }
  return *bitmap;
}

TShortCut ShortCutOf(WORD key, TShiftState shift) {
  TShortCut shortcut = key & 0xFF;
  if (shift & ssShift) shortcut += 0x2000;
  if (shift & ssCtrl) shortcut += 0x4000;
  if (shift & ssAlt) shortcut += 0x8000;
  return shortcut;
}

// A button of the pair: before a press takes hold, the field gets the focus.
class TPairButton : public TW7ControlButton {
 public:
  TPairButton(TComponent* owner, TW7ButtonPair& pair) : TW7ControlButton(owner), pair_(pair) {}

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    if (button == TMouseButton::mbLeft && !pair_.FocusForPress()) return;
    TW7ControlButton::MouseDown(button, shift, x, y);
  }

 private:
  TW7ButtonPair& pair_;
};

// --- The pair

TW7ButtonPair::TW7ButtonPair(TComponent* owner) : TWinControl(owner) {
  SetControlStyle(ControlStyle() & ~(csAcceptsControls | csSetCaption));
  SetParentColor(true);
  main_button_ = CreateButton();
  main_button_->Show();
  alt_button_ = CreateButton();
  SetBounds(Left(), Top(), 34, 21);
}

TW7ControlButton* TW7ButtonPair::CreateButton() {
  auto* button = new TPairButton(this, *this);
  button->SetParent(this);
  button->SetControlStyle(button->ControlStyle() | csNoDesignVisible);
  button->OnClick = [this](TComponent& sender) { ButtonClick(sender); };
  button->Hide();
  button->SetWidth(ThemesEnabled() ? 15 : 17);
  return button;
}

void TW7ButtonPair::ButtonClick(TComponent& sender) {
  Notify(&sender == alt_button_ ? OnAltBtnClick : OnButtonClick, *this);
}

bool TW7ButtonPair::FocusForPress() {
  TWinControl* target = focus_control_;
  if (!(target && target->TabStop() && target->CanFocus())) target = TabStop() && CanFocus() ? this : nullptr;
  if (!target || GetFocus() == target->Handle()) return true;
  target->SetFocus();
  return GetFocus() == target->Handle();
}

void TW7ButtonPair::SetFocusControl(TWinControl* control) {
  if (control == focus_control_) return;
  if (focus_control_) focus_control_->RemoveFreeNotification(this);
  focus_control_ = control;
  if (control) control->FreeNotification(this);
}

void TW7ButtonPair::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == focus_control_) focus_control_ = nullptr;
}

void TW7ButtonPair::SetFlat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  main_button_->SetFlat(flat);
  alt_button_->SetFlat(flat);
}

void TW7ButtonPair::SetFrameColor(TColor color) {
  if (color == frame_color_) return;
  frame_color_ = color;
  main_button_->SetFrameColor(color);
  alt_button_->SetFrameColor(color);
}

void TW7ButtonPair::SetColor(TColor color) {
  TWinControl::SetColor(color);
  main_button_->SetColor(color);
  alt_button_->SetColor(color);
  Invalidate();
}

void TW7ButtonPair::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  TWinControl::SetEnabled(enabled);
  main_button_->SetEnabled(enabled);
  alt_button_->SetEnabled(enabled);
}

void TW7ButtonPair::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  ArrangeButtons();
}

// Side by side from the left edge, the main button first.
void TW7ButtonPair::ArrangeButtons() {
  if (!main_button_ || !alt_button_ || Loading()) return;
  const int height = Height() - 1;
  int left = 0;
  for (TW7ControlButton* button : {main_button_, alt_button_}) {
    if (!button->Visible()) continue;
    button->SetBounds(left, 0, button->Width(), height);
    left += button->Width();
  }
}

void TW7ButtonPair::WndProc(TMessage& message) {
  TWinControl::WndProc(message);
  if (message.Msg == WM_SIZE) {
    ArrangeButtons();
    message.Result = 0;
  }
}

// --- The edit

TW7CustomButtonEdit::TW7CustomButtonEdit(TComponent* owner) : TW7CustomEdit(owner) {
  pair_ = &Make<TW7ButtonPair>(*this);
  pair_->SetParent(this);
  pair_->SetBounds(0, 0, 17, 10);
  pair_->SetFocusControl(this);
  pair_->OnAltBtnClick = [this](TComponent&) { AltBtnClick(); };
  pair_->OnButtonClick = [this](TComponent&) { ButtonClick(); };
  SetControlStyle(ControlStyle() & ~csSetCaption);
  flat_button_color_ = Color();
  SetWidth(121);
  Button(kAlt).Hide();
  for (int index : {kAlt, kMain}) {
    Button(index).SetGlyph(GetButtonKindBitmap(TButtonKind::bkLookup));
    Button(index).SetNumGlyphs(1);
  }
}

std::span<const TPropertyInfo> TW7CustomButtonEdit::Properties() {
  static const TPropertyInfo properties[] = {
      MakeProperty<TW7CustomButtonEdit, TColor>("FlatButtonColor", TPropertyInfo::Kind::kInteger,
                                                &TW7CustomButtonEdit::FlatButtonColor,
                                                &TW7CustomButtonEdit::SetFlatButtonColor),
  };
  return properties;
}

void TW7CustomButtonEdit::SetGlyph(int index, const TBitmap& glyph) {
  Button(index).SetGlyph(glyph);
  kinds_[index] = TButtonKind::bkCustom;
}

void TW7CustomButtonEdit::ApplyKindGlyph(int index) {
  Button(index).SetGlyph(GetButtonKindBitmap(kinds_[index]));
  Button(index).SetNumGlyphs(1);
  Button(index).SetStyle(TW7ControlButtonStyle::cbsNone);
}

void TW7CustomButtonEdit::SetKind(int index, TButtonKind kind) {
  if (kind == kinds_[index]) return;
  kinds_[index] = kind;
  if (kind != TButtonKind::bkCustom && !Loading()) ApplyKindGlyph(index);
}

void TW7CustomButtonEdit::SetButtonVisible(int index, bool visible) {
  Button(index).SetVisible(visible);
  ResizeButtons();
}

void TW7CustomButtonEdit::SetButtonWidth(int index, int width) {
  Button(index).SetWidth(width);
  ResizeButtons();
}

void TW7CustomButtonEdit::Loaded() {
  TW7CustomEdit::Loaded();
  for (int index : {kMain, kAlt}) {
    if (kinds_[index] != TButtonKind::bkCustom) {
      Button(index).SetGlyph(GetButtonKindBitmap(kinds_[index]));
      Button(index).SetNumGlyphs(1);
    }
  }
  ResizeButtons();
}

void TW7CustomButtonEdit::SetColor(TColor color) {
  TW7CustomEdit::SetColor(color);
  flat_button_color_ = color;
}

void TW7CustomButtonEdit::SetFrameColor(TColor color) {
  if (color != FrameColor() && pair_) pair_->SetFrameColor(color);
  TW7CustomEdit::SetFrameColor(color);
}

// The field is at least a line of its font high; the buttons stand in its right edge.
void TW7CustomButtonEdit::ResizeButtons() {
  if (Loading()) return;
  const int min_height = FontLineHeight(Font());
  if (Height() < min_height) {
    SetHeight(min_height);
    return;
  }
  if (!pair_) return;
  int width = 0;
  for (int index : {kMain, kAlt}) {
    if (Button(index).Visible()) width += Button(index).Width();
  }
  const bool right_to_left = HandleAllocated() && (GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
  pair_->SetBounds(right_to_left ? 0 : Width() - width - 4, 0, width, Height() - 3);
  SetEditRect();
  Invalidate();
}

void TW7CustomButtonEdit::SetEditRect() {
  if (!HandleAllocated() || !pair_) return;
  const int margin = pair_->Width() + 2;
  const bool right_to_left = GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL;
  SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
               right_to_left ? MAKELONG(margin, 0) : MAKELONG(0, margin));
}

void TW7CustomButtonEdit::GetEditRect(TRect& rect) {
  rect = ClientRect();
  if (pair_) rect.Right -= pair_->Width() + 2;
}

void TW7CustomButtonEdit::AltBtnClick() {
  Notify(OnAltBtnClick, *this);
}

void TW7CustomButtonEdit::ButtonClick() {
  Notify(OnButtonClick, *this);
}

void TW7CustomButtonEdit::CreateWnd() {
  TW7CustomEdit::CreateWnd();
  ResizeButtons();
}

void TW7CustomButtonEdit::KeyDown(WORD& key, TShiftState shift) {
  const TAliveGuard alive(*this);
  TW7CustomEdit::KeyDown(key, shift);
  if (!alive) return;
  if (!allow_key_edit_ && key == VK_DELETE) {
    key = 0;
    MessageBeep(0);
    return;
  }
  // Shift+Insert pastes without a paste message; like every paste it is refused silently.
  if (!allow_key_edit_ && key == VK_INSERT && (shift & ssShift)) key = 0;
  const TShortCut shortcut = ShortCutOf(key, shift);
  key_handled_ = false;
  for (int index : {kMain, kAlt}) {
    TW7ControlButton& button = Button(index);
    if (button.Visible() && button.Enabled() && shortcut == shortcuts_[index]) {
      key_handled_ = true;
      button.Click();
      return;
    }
  }
}

void TW7CustomButtonEdit::KeyPress(wchar_t& key) {
  const TAliveGuard alive(*this);
  TW7CustomEdit::KeyPress(key);
  if (!alive) return;
  if (!allow_key_edit_ && (key >= 32 || key == VK_BACK)) {
    key = 0;
    MessageBeep(0);
  }
  if (key_handled_) key = 0;
}

void TW7CustomButtonEdit::DoEnter() {
  SetEditRect();
  TW7CustomEdit::DoEnter();
}

void TW7CustomButtonEdit::DoExit() {
  const TAliveGuard alive(*this);
  TW7CustomEdit::DoExit();
  if (alive) SetEditRect();
}

void TW7CustomButtonEdit::SetTrackState(bool mouse, bool value) {
  TW7CustomEdit::SetTrackState(mouse, value);
  if (!pair_) return;
  const bool hot = value || HasFocus();
  if (ThemesEnabled()) {
    pair_->SetFlat(!hot);
    pair_->SetColor(Color());
  } else {
    pair_->SetColor(hot ? flat_button_color_ : Color());
  }
}

void TW7CustomButtonEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_PASTE:
    case WM_CUT:
      if (!allow_key_edit_ || ReadOnly()) {
        message.Result = 0;
        return;
      }
      break;
    case WM_SIZE:
      TW7CustomEdit::WndProc(message);
      ResizeButtons();
      return;
    case CM_ENABLEDCHANGED:
      TW7CustomEdit::WndProc(message);
      SetEditRect();
      if (pair_) {
        pair_->SetEnabled(Enabled());
        pair_->SetColor(Color());
      }
      return;
    case CM_FONTCHANGED:
      TW7CustomEdit::WndProc(message);
      SetEditRect();
      if (pair_) pair_->SetEnabled(Enabled());
      ResizeButtons();
      return;
  }
  TW7CustomEdit::WndProc(message);
}

}  // namespace quorvel
