#include "windows/soft_keyboard/soft_keyboard.h"

#include <tuple>

#include "controls/move_panel.h"
#include "controls/panel.h"
#include "windows/pictures/pictures.h"
#include "windows/system_random.h"

namespace quorvel {
namespace {

constexpr std::string_view kDigitLower[] = {"`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr std::string_view kDigitUpper[] = {"~", "!", "@", "#", "$", "%", "^", "&", "*", "(", ")"};
constexpr std::string_view kSymbolLower[] = {"-", "=", "[", "]", "\\", ";", "'", ",", ".", "/"};
constexpr std::string_view kSymbolUpper[] = {"_", "+", "{", "}", "|", ":", "\"", "<", ">", "?"};
constexpr std::string_view kLetterLower[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                             "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::string_view kLetterUpper[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

bool MouseButtonHeld() {
  for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
    if ((GetKeyState(button) | GetAsyncKeyState(button)) & 0x8000) return true;
  }
  return false;
}

TColor SkinColor(const char* key, TColor fallback) {
  ISkinColors* skin = SoftKeyboardSkin();
  return skin ? static_cast<TColor>(skin->GetColor(key, static_cast<uint32_t>(fallback))) : fallback;
}

}  // namespace

ISkinColors*& SoftKeyboardSkin() {
  static ISkinColors* skin = nullptr;
  return skin;
}

TColor& SoftKeyboardTitleColor() {
  static TColor color = 0xD6C06D;
  return color;
}

Tfrm_KeyBoard::Tfrm_KeyBoard(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetBorderStyle(TFormBorderStyle::bsNone);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetColor(0xEDE4C0);
  Font().SetName("宋体");
  Font().SetHeight(-12);
  SetBounds(0, 0, kWidth, kHeight);

  const TColor title = SkinColor("softinput.title.bk", SoftKeyboardTitleColor());
  SoftKeyboardTitleColor() = title;
  const TColor panel = SkinColor("softinput.panel.bk", 0xEDE4C0);
  const TColor panel_frame = SkinColor("softinput.title.bk", 0xCBB149);
  button_text_ = SkinColor("softinput.button.text", 0);
  button_tiny_text_ = SkinColor("softinput.button.tinytext", 0x808080);

  auto* key_panel = &Make<TW7Panel>(*this);
  pl_KeyBoard = key_panel;
  key_panel->SetBevelOuter(TBevelCut::bvNone);
  key_panel->SetFlated(true);
  key_panel->SetBorderColor(panel_frame);
  key_panel->SetName("pl_KeyBoard");
  key_panel->SetTag(999);
  key_panel->SetParent(this);
  key_panel->SetAlign(TAlign::alClient);
  key_panel->SetColor(panel);

  auto* strip = &Make<TPanel>(*this);
  pl_MovePanel = strip;
  strip->SetBevelOuter(TBevelCut::bvNone);
  strip->SetBorderWidth(1);
  strip->SetName("pl_MovePanel");
  strip->SetParent(key_panel);
  strip->SetBounds(0, 0, kWidth, kTitleHeight);
  strip->SetAlign(TAlign::alTop);
  strip->SetColor(clWhite);

  img_Icon = &Make<TImage>(*this);
  img_Icon->SetName("img_Icon");
  img_Icon->SetParent(strip);
  img_Icon->SetBounds(1, 1, 16, 16);
  img_Icon->SetAlign(TAlign::alLeft);
  img_Icon->SetCenter(true);
  img_Icon->SetTransparent(true);
  auto glyph = std::make_unique<TBitmap>();
  glyph->LoadFromResourceName(pictures::kKeyboard);
  img_Icon->Picture().SetGraphic(std::move(glyph));

  pb_Close = &Make<TPaintBox>(*this);
  pb_Close->SetName("pb_Close");
  pb_Close->SetParent(strip);
  pb_Close->SetBounds(kWidth - 17, 1, 16, 16);
  pb_Close->SetAlign(TAlign::alRight);
  pb_Close->SetCursor(crHandPoint);
  pb_Close->OnPaint = [](TComponent& sender) {
    auto& box = static_cast<TPaintBox&>(sender);
    TCanvas& canvas = box.Canvas();
    const int w = box.Width();
    const int h = box.Height();
    canvas.Brush().SetColor(SoftKeyboardTitleColor());
    canvas.FillRect(box.ClientRect());
    canvas.Pen().SetColor(clWhite);
    canvas.Pen().SetWidth(2);
    canvas.MoveTo(3, 3);
    canvas.LineTo(w - 4, h - 4);
    canvas.MoveTo(3, h - 4);
    canvas.LineTo(w - 4, 3);
    canvas.Pen().SetWidth(1);
  };
  pb_Close->OnClick = [this](TComponent&) { ::SetFocus(TargetWindow); };

  // The two-pixel spacers either side of the title; aligned controls of one side stand in the order made.
  for (const auto& [name, left, align] :
       {std::tuple{"Panel2", 17, TAlign::alLeft}, std::tuple{"Panel3", kWidth - 19, TAlign::alRight}}) {
    auto& spacer = Make<TPaintBox>(*this);
    spacer.SetName(name);
    spacer.SetParent(strip);
    spacer.SetBounds(left, 1, 2, 16);
    spacer.SetAlign(align);
  }

  auto* title_bar = &Make<TW7MovePanel>(*this);
  title_bar->SetName("W7MovePanel");
  title_bar->SetParent(strip);
  title_bar->SetAlign(TAlign::alClient);
  title_bar->SetColor(title);
  title_bar->Font().SetName("宋体");
  title_bar->Font().SetHeight(-12);
  title_bar->Font().SetColor(SkinColor("softinput.title.text", title_bar->Font().Color()));
  title_bar->SetCaption(" 软键盘录入器");

  // The key picture: cells of normal, hot and pressed keys; the fourth, for a disabled key, is never shown.
  key_glyph_.SetSize(28, 22);
  const char* const fills[] = {"softinput.button.bk.normal", "softinput.button.bk.hot", "softinput.button.bk.down"};
  const char* const frames[] = {"softinput.button.frame.normal", "softinput.button.frame.hot",
                                "softinput.button.frame.down"};
  const TColor fill_defaults[] = {0xFEF4E0, 0xFFFFFF, 0xFFFFFF};
  const TColor frame_defaults[] = {0xD6C06D, 0x4080FF, 0x4080FF};
  for (int k = 0; k < 3; ++k) {
    TCanvas& canvas = key_glyph_.Canvas();
    canvas.Brush().SetColor(SkinColor(fills[k], fill_defaults[k]));
    canvas.FillRect(Bounds(7 * k, 0, 7, 22));
    canvas.Brush().SetColor(SkinColor(frames[k], frame_defaults[k]));
    canvas.FrameRect(Bounds(7 * k, 0, 7, 22));
  }

  Timer1 = &Make<TTimer>(*this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(50);
  Timer1->OnTimer = [this](TComponent&) {
    if (!Visible()) return;
    SyncShiftCaps();
    if (left_) CloseWhenLeft();
  };
  BuildKeys();

  OnKeyPress = [this](TComponent&, wchar_t& key) {
    SendKeyChar(key);
    key = 0;
  };
  OnKeyDown = [this](TComponent&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) ::SetFocus(TargetWindow);
  };
  OnActivate = [this](TComponent&) { left_ = false; };
  // The keyboard closes at the next tick, not inside the change of the active window, and only once no mouse
  // button is held: the click of the field's own keyboard button, which comes at the release, keeps it open.
  OnDeactivate = [this](TComponent&) { left_ = true; };
  OnClose = [this](TComponent&, TCloseAction& action) {
    ReleaseLatchedShift();
    Timer1->SetEnabled(false);
    action = TCloseAction::caHide;
  };
  EndLoading();
  SetBounds(Left(), Top(), kWidth, kHeight);
}

Tfrm_KeyBoard::~Tfrm_KeyBoard() {
  ReleaseLatchedShift();
}

void Tfrm_KeyBoard::CloseWhenLeft() {
  if (!Active() && MouseButtonHeld()) return;
  const bool close = !Active();
  left_ = false;
  if (close) Close();
}

void Tfrm_KeyBoard::BuildKeys() {
  constexpr int T = kTitleHeight;
  using K = Tfrm_KeyBoard;
  CreateKeys(11, &K::KeyClick, true, TDrawCharNum::dcnTwo, digit_keys_, 22, 23, T + 7, 8);
  TKeyList shift;
  CreateKeys(1, &K::ShiftClick, false, TDrawCharNum::dcnOne, shift, 22, 44, T + 7, 8 + 11 * 24);
  CreateKeys(10, &K::KeyClick, true, TDrawCharNum::dcnTwo, symbol_keys_, 22, 23, T + 30, 8);
  TKeyList caps;
  CreateKeys(1, &K::CapsLockClick, false, TDrawCharNum::dcnOne, caps, 22, 68, T + 30, 8 + 10 * 24);
  CreateKeys(13, &K::KeyClick, false, TDrawCharNum::dcnOne, letter_keys_, 22, 22, T + 53, 13);
  CreateKeys(13, &K::KeyClick, false, TDrawCharNum::dcnOne, letter_keys_, 22, 22, T + 76, 13);
  shift_key_ = shift.front();
  caps_lock_key_ = caps.front();
  shift_key_->SetLowerStr("Shift");
  shift_key_->SetUpperStr("Shift");
  caps_lock_key_->SetLowerStr("Caps Lock");
  caps_lock_key_->SetUpperStr("Caps Lock");
  ApplyLabels();
  shift_seen_ = false;
  caps_seen_ = false;
  Timer1->SetEnabled(true);
}

void Tfrm_KeyBoard::CreateKeys(int count, void (Tfrm_KeyBoard::*on_click)(TZqMoreImage&), bool shift_is_upper,
                               TDrawCharNum draw_char_num, TKeyList& list, int height, int width, int top, int left) {
  for (int i = 0; i < count; ++i) {
    auto& key = Make<TZqMoreImage>(*this);
    key.SetParent(pl_KeyBoard);
    key.SetBounds(left, top, width, height);
    key.SetGlyph(key_glyph_);
    key.SetNumGlyphs(4);
    key.SetStretch(true);
    key.SetShiftIsUpper(shift_is_upper);
    key.SetDrawCharNum(draw_char_num);
    key.Font().SetSize(9);
    key.Font().SetColor(button_text_);
    key.TinyFont().SetSize(7);
    key.TinyFont().SetColor(button_tiny_text_);
    key.OnClick = [this, on_click](TComponent& sender) { (this->*on_click)(static_cast<TZqMoreImage&>(sender)); };
    list.push_back(&key);
    left += width + 1;
  }
}

void Tfrm_KeyBoard::ApplyLabels() {
  ShuffleKeys(digit_keys_, kDigitLower, kDigitUpper);
  ShuffleKeys(symbol_keys_, kSymbolLower, kSymbolUpper);
  ShuffleKeys(letter_keys_, kLetterLower, kLetterUpper);
}

void Tfrm_KeyBoard::ShuffleKeys(TKeyList& keys, std::span<const std::string_view> lower,
                                std::span<const std::string_view> upper) {
  const int n = static_cast<int>(lower.size());
  std::vector<int> pool(n);
  for (int i = 0; i < n; ++i) pool[i] = i;
  for (int j = 0; j < n && j < static_cast<int>(keys.size()); ++j) {
    const int idx = RandomBelow(n - j);
    const int result = pool[idx];
    pool.erase(pool.begin() + idx);
    keys[j]->SetLowerStr(std::string(lower[result]));
    keys[j]->SetUpperStr(std::string(upper[result]));
  }
}

void Tfrm_KeyBoard::KeyClick(TZqMoreImage& key) {
  const std::string text = key.GetDisplayText();
  if (!text.empty()) SendKeyChar(static_cast<unsigned char>(text[0]));
}

void Tfrm_KeyBoard::SendKeyChar(wchar_t c) {
  const bool allowed = c == 8 || (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
  if (allowed && TargetWindow) SendMessageW(TargetWindow, WM_CHAR, c, 0);
}

void Tfrm_KeyBoard::ShiftClick(TZqMoreImage& key) {
  key.SetDown(!key.Down());
  BYTE state[256]{};
  GetKeyboardState(state);
  state[VK_SHIFT] = key.Down() ? 0xF0 : 0;
  SetKeyboardState(state);
}

void Tfrm_KeyBoard::ReleaseLatchedShift() {
  // A Shift latched here would go on shifting what is typed into the edit after the keyboard has gone.
  if (!shift_key_ || !shift_key_->Down()) return;
  shift_key_->SetDown(false);
  BYTE state[256]{};
  GetKeyboardState(state);
  state[VK_SHIFT] = 0;
  SetKeyboardState(state);
}

void Tfrm_KeyBoard::CapsLockClick(TZqMoreImage& key) {
  key.SetDown(!key.Down());
  keybd_event(VK_CAPITAL, 0x45, KEYEVENTF_EXTENDEDKEY, 0);
  keybd_event(VK_CAPITAL, 0x45, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
}

void Tfrm_KeyBoard::SetShiftState(TKeyState state) {
  for (TKeyList* list : {&digit_keys_, &symbol_keys_, &letter_keys_}) {
    for (TZqMoreImage* key : *list) key->SetShiftState(state);
  }
}

void Tfrm_KeyBoard::SetCapsLockState(TKeyState state) {
  for (TZqMoreImage* key : letter_keys_) key->SetCapsLockState(state);
}

void Tfrm_KeyBoard::SyncShiftCaps() {
  const bool shift = GetKeyState(VK_SHIFT) & 0x80;
  if (shift != shift_seen_) {
    shift_seen_ = shift;
    SetShiftState(shift ? TKeyState::ksDown : TKeyState::ksUp);
    shift_key_->SetDown(shift);
  }
  const SHORT caps_state = GetKeyState(VK_CAPITAL);
  const bool caps = (caps_state & 0x01) || (caps_state & 0x80);
  if (caps != caps_seen_) {
    caps_seen_ = caps;
    SetCapsLockState(caps ? TKeyState::ksDown : TKeyState::ksUp);
    caps_lock_key_->SetDown(caps);
  }
}

void Tfrm_KeyBoard::WndProc(TMessage& message) {
  if (message.Msg == WM_KEYSTATE_SYNC) {
    if (message.WParam == VK_SHIFT) {
      SetShiftState(GetKeyState(VK_SHIFT) & 0x01 ? TKeyState::ksDown : TKeyState::ksUp);
    } else if (message.WParam == VK_CAPITAL) {
      SetCapsLockState(GetKeyState(VK_CAPITAL) & 0x01 ? TKeyState::ksDown : TKeyState::ksUp);
    }
    return;
  }
  TForm::WndProc(message);
}

void Tfrm_KeyBoard::Open(TWinControl& edit) {
  TargetWindow = edit.Handle();
  const int length = GetWindowTextLengthW(TargetWindow);
  SendMessageW(TargetWindow, EM_SETSEL, length, length);
  left_ = false;
  if (!Visible()) {
    // A new opening: new places for the labels (the first were given when the keys were made), the key states
    // seen afresh.
    if (opened_) ApplyLabels();
    opened_ = true;
    shift_seen_ = false;
    caps_seen_ = false;
    SetShiftState(TKeyState::ksUp);
    SetCapsLockState(TKeyState::ksUp);
    shift_key_->SetDown(false);
    caps_lock_key_->SetDown(false);
    SyncShiftCaps();
    const TPoint origin = edit.ClientOrigin();
    SetBounds(origin.X - (Width() - edit.Width()) / 2, origin.Y + edit.Height(), Width(), Height());
    Timer1->SetEnabled(true);
    Show();
  }
  SetForegroundWindow(Handle());
  if (GetActiveWindow() != Handle()) SetActiveWindow(Handle());
}

Tfrm_KeyBoard& ShowSoftKeyboard(TWinControl& edit, ISkinColors* skin) {
  if (skin) SoftKeyboardSkin() = skin;
  Tfrm_KeyBoard* keyboard = nullptr;
  for (int i = 0; i < edit.ComponentCount() && !keyboard; ++i) {
    keyboard = dynamic_cast<Tfrm_KeyBoard*>(edit.Components(i));
  }
  // Owned by the field, it goes with it.
  if (!keyboard) keyboard = new Tfrm_KeyBoard(&edit);
  keyboard->Open(edit);
  return *keyboard;
}

}  // namespace quorvel
