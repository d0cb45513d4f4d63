// The soft keyboard: a small borderless window under the password edit whose keys, shuffled at every opening, send
// their characters straight to the edit, so that the password can be typed with the mouse alone.
//
// A field has one keyboard at most, made at its first opening and owned by the field: closing hides it, opening
// again shuffles its keys anew. A click on the field's keyboard button while the keyboard is shown keeps it shown,
// so that clicks, however fast, make and destroy no windows.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/host_interfaces.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/timer_component.h"
#include "windows/soft_keyboard/key_image.h"

namespace quorvel {

// The last skin-colour service given to ShowSoftKeyboard, and the title colour that the last keyboard read.
ISkinColors*& SoftKeyboardSkin();
TColor& SoftKeyboardTitleColor();

// Sent to a keyboard to make its keys follow the Shift (WParam 16) or Caps Lock (WParam 20) key state.
constexpr UINT WM_KEYSTATE_SYNC = WM_USER + 100;

class Tfrm_KeyBoard : public TForm {
  QUORVEL_CLASS(Tfrm_KeyBoard, TForm)

 public:
  static constexpr int kTitleHeight = 18;
  static constexpr int kWidth = 324;
  static constexpr int kHeight = kTitleHeight + 105;

  explicit Tfrm_KeyBoard(TComponent* owner);
  ~Tfrm_KeyBoard() override;

  // The edit that receives the characters.
  HWND TargetWindow = nullptr;

  const std::vector<TZqMoreImage*>& DigitKeys() const { return digit_keys_; }
  const std::vector<TZqMoreImage*>& SymbolKeys() const { return symbol_keys_; }
  const std::vector<TZqMoreImage*>& LetterKeys() const { return letter_keys_; }
  TZqMoreImage& ShiftKey() const { return *shift_key_; }
  TZqMoreImage& CapsLockKey() const { return *caps_lock_key_; }
  const TBitmap& KeyGlyph() const { return key_glyph_; }
  TPaintBox& CloseBox() const { return *pb_Close; }

  // Only backspace, digits and Latin letters are sent, as WM_CHAR to the target; anything else is dropped.
  void SendKeyChar(wchar_t character);
  // Follows the thread's Shift and Caps Lock states, as the timer does every 50 ms.
  void SyncShiftCaps();
  // Shows the keyboard anew, keys shuffled, centred under the edit; when it is shown already, only makes it the
  // active window again.
  void Open(TWinControl& edit);

  void WndProc(TMessage& message) override;

 private:
  using TKeyList = std::vector<TZqMoreImage*>;
  void BuildKeys();
  void CreateKeys(int count, void (Tfrm_KeyBoard::*on_click)(TZqMoreImage&), bool shift_is_upper,
                  TDrawCharNum draw_char_num, TKeyList& list, int height, int width, int top, int left);
  void ApplyLabels();
  void ShuffleKeys(TKeyList& keys, std::span<const std::string_view> lower, std::span<const std::string_view> upper);
  void SetShiftState(TKeyState state);
  void SetCapsLockState(TKeyState state);
  void KeyClick(TZqMoreImage& key);
  void ShiftClick(TZqMoreImage& key);
  void CapsLockClick(TZqMoreImage& key);
  void ReleaseLatchedShift();
  // Closes unless the keyboard is the active window again, once no mouse button is held.
  void CloseWhenLeft();

  TWinControl* pl_KeyBoard = nullptr;
  TWinControl* pl_MovePanel = nullptr;
  TImage* img_Icon = nullptr;
  TPaintBox* pb_Close = nullptr;
  TTimer* Timer1 = nullptr;
  TBitmap key_glyph_;
  TKeyList digit_keys_;
  TKeyList symbol_keys_;
  TKeyList letter_keys_;
  TZqMoreImage* shift_key_ = nullptr;
  TZqMoreImage* caps_lock_key_ = nullptr;
  bool shift_seen_ = false;
  bool caps_seen_ = false;
  // Another window became active; the keyboard closes unless it is active again by the time no button is held.
  bool left_ = false;
  bool opened_ = false;
  // Colours read from the skin when the keyboard was made.
  TColor button_text_ = 0;
  TColor button_tiny_text_ = 0x808080;
};

// Opens the edit's keyboard centred under it, with the edit's caret at the end of the text; it closes itself when it
// is no longer the active window. A skin given becomes the one that keyboards made later use too.
Tfrm_KeyBoard& ShowSoftKeyboard(TWinControl& edit, ISkinColors* skin);

}  // namespace quorvel
