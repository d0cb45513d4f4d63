// The button edit: the flat edit with up to two small buttons inside its right edge, the main one and the alternate
// one. Each shows one of nine built-in glyphs or one of the caller's, is pressed with the mouse or a keyboard
// shortcut (F4 for the main button), and raises its own click event. With `AllowKeyEdit` off only the buttons
// change the value.
#pragma once

#include <string>

#include "controls/control_button.h"
#include "controls/flat_edit.h"

namespace quorvel {

enum class TButtonKind : uint8_t {
  bkCustom,
  bkLookup,
  bkDropDown,
  bkCalendar,
  bkAccept,
  bkReject,
  bkFolder,
  bkFind,
  bkSearch,
  bkCalc,
};

// The built-in glyph of a kind, loaded once from the module's resources and kept until the module goes; callers
// copy it. Never asked for bkCustom, which has none.
const TBitmap& GetButtonKindBitmap(TButtonKind kind);

// A key with its modifiers: the key code, plus $2000 with Shift, $4000 with Ctrl and $8000 with Alt.
using TShortCut = uint16_t;
TShortCut ShortCutOf(WORD key, TShiftState shift);

// The small window that holds the two buttons side by side.
class TW7ButtonPair : public TWinControl {
  QUORVEL_CLASS(TW7ButtonPair, TWinControl)

 public:
  explicit TW7ButtonPair(TComponent* owner);

  TW7ControlButton& AltButton() { return *alt_button_; }
  TW7ControlButton& MainButton() { return *main_button_; }
  // The control that a press on a button focuses first.
  TWinControl* FocusControl() const { return focus_control_; }
  void SetFocusControl(TWinControl* control);
  bool Flat() const { return flat_; }
  virtual void SetFlat(bool flat);
  TColor FrameColor() const { return frame_color_; }
  void SetFrameColor(TColor color);
  void SetColor(TColor color) override;
  void SetEnabled(bool enabled) override;
  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(TMessage& message) override;
  virtual void ArrangeButtons();

  TNotifyEvent OnAltBtnClick;
  TNotifyEvent OnButtonClick;

 protected:
  virtual TW7ControlButton* CreateButton();
  virtual void ButtonClick(TComponent& sender);
  // Moves the focus for a press; false when it could not, which stops the press.
  bool FocusForPress();
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TPairButton;
  TW7ControlButton* alt_button_ = nullptr;
  TW7ControlButton* main_button_ = nullptr;
  TWinControl* focus_control_ = nullptr;
  bool flat_ = false;
  TColor frame_color_ = clBtnShadow;
};

class TW7CustomButtonEdit : public TW7CustomEdit {
  QUORVEL_CLASS(TW7CustomButtonEdit, TW7CustomEdit)

 public:
  explicit TW7CustomButtonEdit(TComponent* owner);

  bool AllowKeyEdit() const { return allow_key_edit_; }
  void SetAllowKeyEdit(bool allow) { allow_key_edit_ = allow; }
  TColor FlatButtonColor() const { return flat_button_color_; }
  void SetFlatButtonColor(TColor color) { flat_button_color_ = color; }
  // A free text kept with the control; the control never reads it.
  const std::string& Value() const { return value_; }
  void SetValue(const std::string& value) { value_ = value; }
  TW7ButtonPair& Pair() { return *pair_; }

  // The paired properties: the main button's and the alternate one's.
  TBitmap& ButtonGlyph() { return Button(kMain).Glyph(); }
  void SetButtonGlyph(const TBitmap& glyph) { SetGlyph(kMain, glyph); }
  TBitmap& AltBtnGlyph() { return Button(kAlt).Glyph(); }
  void SetAltBtnGlyph(const TBitmap& glyph) { SetGlyph(kAlt, glyph); }
  int ButtonNumGlyphs() { return Button(kMain).NumGlyphs(); }
  void SetButtonNumGlyphs(int count) { Button(kMain).SetNumGlyphs(count); }
  int AltBtnNumGlyphs() { return Button(kAlt).NumGlyphs(); }
  void SetAltBtnNumGlyphs(int count) { Button(kAlt).SetNumGlyphs(count); }
  const std::string& ButtonHint() { return Button(kMain).Hint(); }
  void SetButtonHint(const std::string& hint) { Button(kMain).SetHint(hint); }
  const std::string& AltBtnHint() { return Button(kAlt).Hint(); }
  void SetAltBtnHint(const std::string& hint) { Button(kAlt).SetHint(hint); }
  TButtonKind ButtonKind() const { return kinds_[kMain]; }
  void SetButtonKind(TButtonKind kind) { SetKind(kMain, kind); }
  TButtonKind AltBtnKind() const { return kinds_[kAlt]; }
  void SetAltBtnKind(TButtonKind kind) { SetKind(kAlt, kind); }
  TShortCut ButtonShortCut() const { return shortcuts_[kMain]; }
  void SetButtonShortCut(TShortCut shortcut) { shortcuts_[kMain] = shortcut; }
  TShortCut AltBtnShortCut() const { return shortcuts_[kAlt]; }
  void SetAltBtnShortCut(TShortCut shortcut) { shortcuts_[kAlt] = shortcut; }
  bool ButtonVisible() { return Button(kMain).Visible(); }
  void SetButtonVisible(bool visible) { SetButtonVisible(kMain, visible); }
  bool AltBtnVisible() { return Button(kAlt).Visible(); }
  void SetAltBtnVisible(bool visible) { SetButtonVisible(kAlt, visible); }
  int ButtonWidth() { return Button(kMain).Width(); }
  void SetButtonWidth(int width) { SetButtonWidth(kMain, width); }
  int AltBtnWidth() { return Button(kAlt).Width(); }
  void SetAltBtnWidth(int width) { SetButtonWidth(kAlt, width); }

  void SetColor(TColor color) override;
  void SetFrameColor(TColor color) override;
  void GetEditRect(TRect& rect) override;
  void WndProc(TMessage& message) override;
  static std::span<const TPropertyInfo> Properties();

  TNotifyEvent OnAltBtnClick;
  TNotifyEvent OnButtonClick;

 protected:
  enum ButtonIndex { kAlt = 0, kMain = 1 };
  TW7ControlButton& Button(int index) { return index == kAlt ? pair_->AltButton() : pair_->MainButton(); }
  void SetGlyph(int index, const TBitmap& glyph);
  void SetKind(int index, TButtonKind kind);
  void SetButtonVisible(int index, bool visible);
  void SetButtonWidth(int index, int width);
  virtual void ResizeButtons();
  virtual void SetEditRect();
  virtual void AltBtnClick();
  virtual void ButtonClick();

  void CreateWnd() override;
  void Loaded() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void DoEnter() override;
  void DoExit() override;
  void SetTrackState(bool mouse, bool value) override;

 private:
  void ApplyKindGlyph(int index);

  bool allow_key_edit_ = true;
  TW7ButtonPair* pair_ = nullptr;
  TColor flat_button_color_ = clWindow;
  TButtonKind kinds_[2] = {TButtonKind::bkLookup, TButtonKind::bkLookup};
  TShortCut shortcuts_[2] = {0, VK_F4};
  bool key_handled_ = false;
  std::string value_;
};

class TW7ButtonEdit : public TW7CustomButtonEdit {
  QUORVEL_CLASS(TW7ButtonEdit, TW7CustomButtonEdit)

 public:
  using TW7CustomButtonEdit::TW7CustomButtonEdit;
};

}  // namespace quorvel
