#include "controls/flat_combo_box.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/encoding.h"
#include "base/scope_exit.h"
#include "controls/combo_search.h"

namespace quorvel {
namespace {

constexpr UINT kSearchDelayMs = 1500;

bool IsNavigationKey(WORD key) {
  return key >= VK_PRIOR && key <= VK_DOWN;
}

int WheelScrollLines() {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return static_cast<int>(lines);
}

}  // namespace

TW7CustomComboBox::TW7CustomComboBox(TComponent* owner) : TFlatFramed(owner, true) {
  search_timer_ = &Make<TTimer>(*this);
  search_timer_->SetEnabled(false);
  search_timer_->SetInterval(kSearchDelayMs);
  search_timer_->OnTimer = [this](TComponent&) {
    if (typing_) return;
    search_timer_->SetEnabled(false);
    search_text_.clear();
  };
}

TW7CustomComboBox::~TW7CustomComboBox() {
  DestroyHandle();
}

std::span<const TPropertyInfo> TW7CustomComboBox::Properties() {
  static const std::vector<TPropertyInfo> properties = [] {
    std::vector<TPropertyInfo> list(TFlatFramed::Properties().begin(), TFlatFramed::Properties().end());
    list.push_back(MakeProperty<TW7CustomComboBox, TColor>("FlatButtonColor", TPropertyInfo::Kind::kInteger,
                                                           &TW7CustomComboBox::FlatButtonColor,
                                                           &TW7CustomComboBox::SetFlatButtonColor));
    return list;
  }();
  return properties;
}

// A width set before there was a window, or kept while the window was made again, is the new window's.
void TW7CustomComboBox::CreateWnd() {
  TFlatFramed::CreateWnd();
  if (drop_down_width_) SendMessageW(Handle(), CB_SETDROPPEDWIDTH, drop_down_width_, 0);
  if (read_only_ && EditWindow()) SendMessageW(EditWindow(), EM_SETREADONLY, TRUE, 0);
}

std::wstring TW7CustomComboBox::WideText() const {
  return ToWide(Text());
}

std::wstring TW7CustomComboBox::ItemText(int index) const {
  return ToWide(Item(index));
}

std::string TW7CustomComboBox::SearchText() const {
  return FromWide(search_text_);
}

void TW7CustomComboBox::SetFlatButton(bool flat_button) {
  if (flat_button == flat_button_) return;
  flat_button_ = flat_button;
  RedrawFrame();
}

void TW7CustomComboBox::SetFlatButtonColor(TColor color) {
  if (color == flat_button_color_) return;
  flat_button_color_ = color;
  RedrawFrame();
}

void TW7CustomComboBox::SetFlat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  RedrawFrame();
}

void TW7CustomComboBox::SetFrameHotTrack(bool hot_track) {
  if (hot_track) SetFlat(true);
  TFlatFramed::SetFrameHotTrack(hot_track);
}

void TW7CustomComboBox::SetReadOnly(bool read_only) {
  if (read_only == read_only_) return;
  read_only_ = read_only;
  if (HasEditPart() && EditWindow()) SendMessageW(EditWindow(), EM_SETREADONLY, read_only, 0);
  RedrawFrame();
}

void TW7CustomComboBox::SetDropDownWidth(int width) {
  if (width == drop_down_width_) return;
  drop_down_width_ = width;
  if (HandleAllocated()) SendMessageW(Handle(), CB_SETDROPPEDWIDTH, width, 0);
}

void TW7CustomComboBox::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images) images->FreeNotification(this);
  RedrawFrame();
}

void TW7CustomComboBox::Notification(TComponent* component, TOperation operation) {
  TFlatFramed::Notification(component, operation);
  if (operation == TOperation::opRemove && component == images_) {
    images_ = nullptr;
    RedrawFrame();
  }
}

void TW7CustomComboBox::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  RedrawFrame();
}

int TW7CustomComboBox::IndexOfItem(const std::string& text) const {
  const std::wstring wanted = ToWide(text);
  if (HandleAllocated()) {
    return static_cast<int>(SendMessageW(const_cast<TW7CustomComboBox*>(this)->Handle(), CB_FINDSTRINGEXACT,
                                         static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted.c_str())));
  }
  for (int i = 0; i < ItemCount(); ++i) {
    if (lstrcmpiW(ItemText(i).c_str(), wanted.c_str()) == 0) return i;
  }
  return -1;
}

void TW7CustomComboBox::SetTextNoComplete(const std::string& text) {
  if (Text() == text) return;
  // Completion goes back to what it was, also when it was off.
  const ScopeExit restore([this, was = auto_complete_] { auto_complete_ = was; });
  auto_complete_ = false;
  SetText(text);
}

int TW7CustomComboBox::FindPrefix(const std::wstring& text) const {
  if (text.empty()) return ItemCount() > 0 ? 0 : -1;
  if (HandleAllocated()) {
    return static_cast<int>(SendMessageW(const_cast<TW7CustomComboBox*>(this)->Handle(), CB_FINDSTRING,
                                         static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
  }
  for (int i = 0; i < ItemCount(); ++i) {
    const std::wstring item = ItemText(i);
    if (item.size() >= text.size() && lstrcmpiW(item.substr(0, text.size()).c_str(), text.c_str()) == 0) return i;
  }
  return -1;
}

void TW7CustomComboBox::InvalidKey() {
  if (beep_on_invalid_key_) MessageBeep(0);
}

void TW7CustomComboBox::SetEditText(const std::wstring& text, bool suppress) {
  suppress_complete_ = suppress;
  SetText(FromWide(text));
  suppress_complete_ = false;
}

// --- Colours, tracking and painting

void TW7CustomComboBox::UpdateColor() {
  TFlatFramed::UpdateColor();
}

void TW7CustomComboBox::SetTrackState(bool mouse, bool value) {
  StoreTrackState(mouse, value);
  if ((flat_button_ || FrameHotTrack()) && !DroppedDown() && HandleAllocated()) {
    if (FrameHotTrack()) {
      RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
    } else {
      const TRect client = ClientRect();
      const RECT strip{client.Right - GetSystemMetrics(SM_CXVSCROLL) - 2, client.Top, client.Right, client.Bottom};
      RedrawWindow(Handle(), &strip, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
    }
  }
  UpdateColor();
}

void TW7CustomComboBox::RedrawFrame() {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
}

// Over what the system painted: the band over its sunken edge, the flat button, the frame lines.
void TW7CustomComboBox::Paint() {
  const TRect client = ClientRect();
  const int scroll_width = GetSystemMetrics(SM_CXVSCROLL);
  const bool right_to_left = GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL;
  const TRect button = right_to_left ? TRect{2, 2, scroll_width + 2, client.Bottom - 2}
                                     : TRect{client.Right - scroll_width - 2, 2, client.Right - 2, client.Bottom - 2};
  TWindowCanvas canvas(Handle());
  if (flat_) DrawControlFrame(canvas, client.Width(), client.Height(), Color(), Color(), 0);
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  if (Style() == TComboBoxStyle::csSimple) {
    // Its list is always open: there is no button.
  } else if (flat_button_ && !read_only_) {
    const bool hot = HasFocus() || MouseInside();
    const bool dropped = DroppedDown();
    canvas.Brush().SetColor(hot ? flat_button_color_ : Color());
    canvas.FillRect(button);
    if (hot) DrawRectLines(canvas, button, flat_button_color_);
    if (images_ && image_index_ != -1) {
      const int shift = hot && dropped ? 1 : 0;
      images_->Draw(canvas, button.Left + 1 + shift, button.Top + shift, image_index_, Enabled());
    } else {
      DrawDropDownArrow(canvas, button, ThemesEnabled(), Enabled(), hot && dropped);
    }
  } else if (read_only_) {
    canvas.Brush().SetColor(Color());
    canvas.FillRect(button);
  }
  if (flat_) {
    canvas.Pen().SetWidth(1);
    DrawEdgeLines(canvas, client, CurrentFrameColor(), FrameSides(), CurrentFrameColor());
  }
}

// --- Focus and mouse

void TW7CustomComboBox::DoEnter() {
  is_focused_ = true;
  TFlatFramed::DoEnter();
}

void TW7CustomComboBox::DoExit() {
  const TAliveGuard alive(*this);
  TSystemComboBox::DoExit();
  if (!alive) return;
  is_focused_ = false;
  search_text_.clear();
  SetTrackState(false, false);
  if (Style() == TComboBoxStyle::csDropDown && !Text().empty() && IndexOfItem(Text()) == -1) {
    Notify(OnNotInList, *this);
  }
}

// --- List notifications

void TW7CustomComboBox::CloseUp() {
  const TAliveGuard alive(*this);
  TFlatFramed::CloseUp();
  if (alive) RedrawFrame();
}

void TW7CustomComboBox::SelEndOk() {
  suppress_complete_ = true;
  Notify(OnSelEndOk, *this);
}

void TW7CustomComboBox::SelEndCancel() {
  Notify(OnSelEndCancel, *this);
}

void TW7CustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  TCanvas& canvas = ItemCanvas();
  const bool selected = state & ODS_SELECTED;
  if (index >= 0 && selected) {
    canvas.Brush().SetColor(clHighlight);
    canvas.Font().SetColor(clHighlightText);
  }
  if (index >= 0) {
    TFlatFramed::DrawItem(index, rect, state);
    if (selected && selection_frame_) DrawDottedFrame(canvas, rect);
  } else if (selected) {
    DrawDottedFrame(canvas, rect);
  } else {
    canvas.FillRect(rect);
  }
}

void TW7CustomComboBox::DeleteItemData(void* data) {
  if (OnDeleteItem) OnDeleteItem(*this, data);
}

// --- The wheel

void TW7CustomComboBox::MouseWheel(bool down, TShiftState shift, TPoint point) {
  bool handled = false;
  const TMouseWheelEvent& event = down ? OnMouseWheelDown : OnMouseWheelUp;
  const TAliveGuard alive(*this);
  if (event) event(*this, shift, point, handled);
  if (!alive || handled || read_only_) return;
  if (DroppedDown()) {
    const int top = static_cast<int>(SendMessageW(Handle(), CB_GETTOPINDEX, 0, 0));
    const int lines = WheelScrollLines();
    SendMessageW(Handle(), CB_SETTOPINDEX, std::max(0, down ? top + lines : top - lines), 0);
  } else if (down) {
    if (ItemIndex() < ItemCount() - 1) {
      SetItemIndex(ItemIndex() + 1);
      Click();
      if (alive) Change();
    }
  } else if (ItemIndex() < 1) {
    SetItemIndex(0);
  } else {
    SetItemIndex(ItemIndex() - 1);
    Click();
    if (alive) Change();
  }
}

// --- Keys

void TW7CustomComboBox::KeyPressStep(wchar_t& key) {
  if (TabOnEnter() && key == VK_RETURN && !DroppedDown()) {
    key = 0;
    PostMessageW(Handle(), WM_KEYDOWN, VK_TAB, 0);
  } else if (Style() == TComboBoxStyle::csDropDown && key >= 32 && MaxLength() > 0) {
    // The limit counts the bytes that the text has in the system's code page.
    const std::wstring text = WideText();
    const size_t start = std::min<size_t>(SelStart(), text.size());
    const std::wstring kept = text.substr(0, start) + text.substr(std::min(text.size(), start + SelLength()));
    if (FromWide(kept + key).size() > static_cast<size_t>(MaxLength())) {
      MessageBeep(0);
      key = 0;
    }
  }
  const TAliveGuard alive(*this);
  TFlatFramed::ComboKeyPress(key);
  if (!alive) return;
  if (key == VK_TAB) {
    if (AutoDropDown() && DroppedDown()) SetDroppedDown(false);
  } else if (key && key != VK_BACK && key != VK_ESCAPE) {
    if (AutoDropDown() && !DroppedDown()) SetDroppedDown(true);
  }
}

void TW7CustomComboBox::ComboKeyDown(WORD& key, TShiftState shift) {
  if (EditKeyMessage()) {
    if (auto_complete_) {
      EditStyleKeyDown(key, shift);
    } else {
      TFlatFramed::ComboKeyDown(key, shift);
    }
    return;
  }
  if (HasEditPart()) {
    TFlatFramed::ComboKeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE && DroppedDown()) esc_closed_list_ = true;
  // Nothing opens or moves a read-only list; Alt+F4 still reaches the window.
  if (read_only_ && !(key == VK_F4 && (shift & ssAlt))) {
    key = 0;
    return;
  }
  if (key == VK_ESCAPE || IsNavigationKey(key)) search_text_.clear();
  TFlatFramed::ComboKeyDown(key, shift);
}

void TW7CustomComboBox::ComboKeyPress(wchar_t& key) {
  if (EditKeyMessage() == WM_CHAR && auto_complete_) {
    EditStyleChar(key);
  } else if (!EditKeyMessage() && !HasEditPart()) {
    ListStyleChar(key);
  } else {
    KeyPressStep(key);
  }
}

void TW7CustomComboBox::ListStyleChar(wchar_t& key) {
  // A read-only list is not searched either.
  if (read_only_) {
    key = 0;
    return;
  }
  const TAliveGuard alive(*this);
  std::wstring text = search_text_;
  if (key == VK_BACK) {
    if (text.empty()) {
      InvalidKey();
      SearchList(text, key);
    } else {
      text = combo_search::DropLastChar(text);
      if (!text.empty()) {
        SearchList(text, key);
      } else {
        SetItemIndex(0);
        Click();
        if (alive) Change();
        if (!alive) return;
        search_text_.clear();
        wchar_t copy = key;
        KeyPressStep(copy);
      }
    }
    key = 0;
  } else if (key == VK_ESCAPE) {
    if (esc_closed_list_) {
      esc_closed_list_ = false;
    } else {
      SetItemIndex(0);
      Click();
      if (alive) Change();
    }
    key = 0;
  } else if (key >= 32) {
    ++typing_;
    const ScopeExit done([this] { --typing_; });
    SearchList(text + key, key);
    if (!alive) return;
    search_timer_->SetEnabled(false);
    search_timer_->SetEnabled(true);
    key = 0;
  } else {
    KeyPressStep(key);
  }
}

void TW7CustomComboBox::SearchList(const std::wstring& text, wchar_t key) {
  const int index = FindPrefix(text);
  if (index == -1) {
    InvalidKey();
    return;
  }
  const TAliveGuard alive(*this);
  SetItemIndex(index);
  search_text_ = text;
  Click();
  if (alive) Change();
  if (alive) KeyPressStep(key);
}

bool TW7CustomComboBox::MatchText(const std::wstring& text, wchar_t key) {
  // What was typed is gone: the edit stays empty rather than show the first item.
  if (text.empty()) return false;
  const int index = FindPrefix(text);
  if (index == -1) return false;
  const std::wstring item = ItemText(index);
  if (keep_search_case_) {
    SetEditText(combo_search::KeepTypedCase(text, item), true);
  } else {
    SetItemIndex(-1);
    SetItemIndex(index);
  }
  const TAliveGuard alive(*this);
  Click();
  if (alive) Change();
  if (alive) KeyPressStep(key);
  if (!alive) return true;
  const int start = static_cast<int>(text.size());
  SelectText(start, static_cast<int>(item.size()) - start);
  Notify(OnMatch, *this);
  return true;
}

void TW7CustomComboBox::EditStyleKeyDown(WORD& key, TShiftState shift) {
  const TAliveGuard alive(*this);
  pasting_ = false;
  if (EditKeyMessage() == WM_SYSKEYDOWN) {
    sys_key_down_ = true;
    if (read_only_ && key != VK_F4) {
      key = 0;
      return;
    }
    TFlatFramed::ComboKeyDown(key, shift);
    return;
  }
  sys_key_down_ = false;
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      suppress_complete_ = true;
      search_text_.clear();
      if (read_only_) {
        key = 0;
        return;
      }
      break;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
      search_text_ = WideText();
      break;
    case VK_INSERT:
      if (shift & ssShift) pasting_ = true;
      if (!allow_edit_) key = 0;
      break;
    case VK_DELETE: {
      search_text_ = WideText();
      const int length = SelLength();
      search_text_ = combo_search::EraseAt(search_text_, SelStart(), std::max(length, 1));
      if (!allow_edit_ && static_cast<int>(WideText().size()) > length) key = 0;
      break;
    }
    case VK_F4:
      if (read_only_) {
        key = 0;
        return;
      }
      break;
  }
  if (key) TFlatFramed::ComboKeyDown(key, shift);
  if (!alive) return;
  PassEditKey(key);
  if (alive && pasting_) MatchAfterPaste();
}

void TW7CustomComboBox::MatchAfterPaste() {
  pasting_ = false;
  if (!auto_complete_ || !allow_edit_) return;
  search_text_ = WideText();
  MatchText(search_text_, 0);
}

void TW7CustomComboBox::EditStyleChar(wchar_t& key) {
  const TAliveGuard alive(*this);
  if (sys_key_down_) {
    sys_key_down_ = false;
    KeyPressStep(key);
    return;
  }
  if (read_only_) {
    if (key != 3) key = 0;
    return;
  }
  std::wstring text = search_text_;
  switch (key) {
    case VK_BACK: {
      if (text.empty()) {
        InvalidKey();
      } else {
        const int start = SelStart();
        const int length = SelLength();
        if (start >= static_cast<int>(text.size())) {
          text = combo_search::DropLastChar(text);
        } else if (length > 0 && allow_edit_) {
          text = combo_search::EraseAt(text, start, length);
          SetItemIndex(-1);
          SelectText(start, 0);
        } else if (allow_edit_ && start > 0) {
          text = combo_search::EraseAt(text, start - 1, 1);
        }
        Change();
        if (!alive) return;
        if (text.empty()) {
          SetItemIndex(-1);
          if (keep_search_case_) SetEditText(L"", false);
          search_text_.clear();
          Click();
          if (alive) Change();
          if (!alive) return;
          wchar_t copy = key;
          KeyPressStep(copy);
          if (!alive) return;
        }
      }
      search_text_ = text;
      if (MatchText(search_text_, key)) {
        key = 0;
        return;
      }
      if (alive) KeyPressStep(key);
      return;
    }
    case VK_RETURN:
      if (DroppedDown()) Notify(OnSelEndOk, *this);
      if (!alive) return;
      enter_pressed_ = true;
      KeyPressStep(key);
      return;
    case 22:  // Ctrl+V
    case 24:  // Ctrl+X
      if (!allow_edit_) key = 0;
      KeyPressStep(key);
      if (!alive || !key) return;
      PassEditKey(key);
      key = 0;
      if (alive) MatchAfterPaste();
      return;
    case VK_ESCAPE: {
      const bool dropped = DroppedDown();
      if (!dropped) SetItemIndex(-1);
      search_text_.clear();
      Click();
      if (alive) Change();
      if (!alive) return;
      wchar_t copy = key;
      KeyPressStep(copy);
      if (!dropped) key = 0;
      return;
    }
  }
  if (key < 32) {
    KeyPressStep(key);
    return;
  }
  KeyPressStep(key);
  if (!alive || key < 32) return;
  const int start = SelStart();
  if (SelLength() > 0) search_text_ = combo_search::EraseAt(search_text_, start, SelLength());
  const std::wstring saved = search_text_;
  search_text_ = combo_search::InsertAt(search_text_, start, key);
  if (MatchText(search_text_, key)) {
    key = 0;
    return;
  }
  if (!alive) return;
  if (allow_edit_) {
    // The completed tail goes, and the character lands where it was typed.
    const int caret = SelStart();
    SetEditText(saved, true);
    SelectText(caret, 0);
    PassEditKey(key);
    key = 0;
  } else {
    InvalidKey();
    search_text_ = saved;
    key = 0;
  }
}

// The text was set: it is completed from the items, unless that was suppressed.
void TW7CustomComboBox::CompleteFromText() {
  if (Style() != TComboBoxStyle::csDropDown) return;
  if (enter_pressed_) {
    enter_pressed_ = false;
  } else {
    search_text_ = WideText();
  }
  // An emptied text stays empty.
  if (search_text_.empty()) return;
  const int index = FindPrefix(search_text_);
  if (index < 0) return;
  SetItemIndex(index);
  const int start = static_cast<int>(search_text_.size());
  SelectText(start, static_cast<int>(ItemText(index).size()) - start);
}

LRESULT TW7CustomComboBox::EditPartMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      if (auto_complete_ && Style() == TComboBoxStyle::csDropDown) search_text_ = WideText();
      break;
    case WM_CUT:
    case WM_PASTE:
      // Ctrl+X and Ctrl+V typed in the edit come here too; their character is matched once it has run.
      if (EditKeyMessage() == WM_CHAR) break;
      if (!allow_edit_) return 0;
      if (!auto_complete_) break;
      if (message == WM_CUT) {
        search_text_ = WideText();
        MatchText(search_text_, 0);
        return ChildWindowHook::CallOriginal(window, message, wparam, lparam);
      } else {
        const LRESULT result = ChildWindowHook::CallOriginal(window, message, wparam, lparam);
        search_text_ = WideText();
        MatchText(search_text_, 0);
        return result;
      }
  }
  return TFlatFramed::EditPartMessage(window, message, wparam, lparam);
}

void TW7CustomComboBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT:
      TFlatFramed::WndProc(message);
      if (HandleAllocated()) Paint();
      return;
    case WM_SIZE:
      TFlatFramed::WndProc(message);
      if (flat_) Invalidate();
      return;
    case WM_KILLFOCUS:
      search_text_.clear();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (read_only_) {
        message.Result = 0;
        return;
      }
      break;
    case WM_MOUSEWHEEL: {
      message.Result = 0;
      const int notches = wheel_.Add(GET_WHEEL_DELTA_WPARAM(message.WParam));
      const TPoint point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      const TAliveGuard alive(*this);
      for (int notch = 0; notch < std::abs(notches) && alive; ++notch) {
        MouseWheel(notches < 0, KeyboardShiftState(), point);
      }
      return;
    }
    case WM_CUT:
    case WM_PASTE:
      if (!allow_edit_) {
        message.Result = 0;
        return;
      }
      if (EditWindow()) {
        // The edit part carries them out, and matches what it then holds.
        message.Result = SendMessageW(EditWindow(), message.Msg, 0, 0);
        return;
      }
      break;
    case CM_TEXTCHANGED:
      TFlatFramed::WndProc(message);
      if (auto_complete_ && !suppress_complete_ && !DroppedDown()) CompleteFromText();
      suppress_complete_ = false;
      return;
  }
  TFlatFramed::WndProc(message);
}

// --- Values

void TW7ComboBox::SetValues(const std::vector<std::string>& values) {
  values_ = values;
  ValuesChanged();
}

void TW7ComboBox::ValuesChanged() {
  values_changing_ = true;
  const ScopeExit done([this] { values_changing_ = false; });
  SetValue(GetValue());
}

std::string TW7ComboBox::GetItemValue(int index) const {
  if (index >= 0 && index < static_cast<int>(values_.size()) && !values_[index].empty()) return values_[index];
  if (index >= 0 && index < ItemCount()) return Item(index);
  return {};
}

std::string TW7ComboBox::GetValue() const {
  int index;
  if (HasEditPart()) {
    index = Text().empty() ? -1 : IndexOfItem(Text());
  } else {
    index = ItemIndex();
  }
  if (index >= 0 && index < static_cast<int>(values_.size())) return values_[index];
  return Text();
}

void TW7ComboBox::SetValue(const std::string& value) {
  if (value == current_value_ && !values_changing_) return;
  {
    setting_value_ = true;
    const ScopeExit done([this] { setting_value_ = false; });
    int found = -1;
    for (int i = 0; i < ItemCount(); ++i) {
      if (GetItemValue(i) == value) {
        found = i;
        break;
      }
    }
    SetItemIndex(found);
  }
  current_value_ = value;
  Change();
}

void TW7ComboBox::Change() {
  if (setting_value_ || values_changing_) return;
  const TAliveGuard alive(*this);
  TW7CustomComboBox::Change();
  if (alive && ItemIndex() >= 0) SetValue(GetItemValue(ItemIndex()));
}

void TW7ComboBox::Click() {
  if (setting_value_) return;
  const TAliveGuard alive(*this);
  TW7CustomComboBox::Click();
  if (alive && ItemIndex() >= 0) SetValue(GetItemValue(ItemIndex()));
}

}  // namespace quorvel
