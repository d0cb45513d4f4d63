#include "controls/system_combo_box.h"

#include <algorithm>

#include "base/encoding.h"

namespace quorvel {
namespace {

constexpr DWORD kStyleBits[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};

}  // namespace

TSystemComboBox::TSystemComboBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
}

TSystemComboBox::~TSystemComboBox() {
  DestroyHandle();
}

void TSystemComboBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClass = L"COMBOBOX";
  params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | kStyleBits[static_cast<int>(style_)];
  if (OwnerDrawn()) params.Style |= CBS_HASSTRINGS;
  if (sorted_) params.Style |= CBS_SORT;
  if (char_case_ == TComboCharCase::ecUpperCase) params.Style |= CBS_UPPERCASE;
  if (char_case_ == TComboCharCase::ecLowerCase) params.Style |= CBS_LOWERCASE;
  // The system takes the height of the dropped list from the window's; it keeps the closed height itself.
  params.Height = ListHeight();
}

int TSystemComboBox::ListHeight() const {
  return style_ == TComboBoxStyle::csSimple ? Height() : Height() + drop_down_count_ * item_height_ + 2;
}

void TSystemComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  ReflectNotifications(*this);
  const HWND window = Handle();
  for (size_t i = 0; i < items_.size(); ++i) {
    const std::wstring text = ToWide(items_[i]);
    const auto at = SendMessageW(window, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(window, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(item_data_[i]));
  }
  SendMessageW(window, CB_LIMITTEXT, max_length_, 0);
  if (OwnerDrawn()) {
    SendMessageW(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item_height_);
    SendMessageW(window, CB_SETITEMHEIGHT, 0, item_height_);
  }
  SendMessageW(window, CB_SETCURSEL, item_index_, 0);
  if (HasEditPart() && !saved_text_.empty()) SetWindowTextW(window, ToWide(saved_text_).c_str());
  COMBOBOXINFO info{sizeof(info)};
  if (HasEditPart() && GetComboBoxInfo(window, &info) && info.hwndItem != window) {
    edit_hook_.Attach(info.hwndItem, [this](HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
      return EditPartMessage(edit, message, wparam, lparam);
    });
    byte_limit_.EndSet(info.hwndItem);
  }
}

void TSystemComboBox::DestroyWnd() {
  item_index_ = ItemIndex();
  saved_text_ = Text();
  edit_hook_.Detach();
  EndReflection(Handle());
  TWinControl::DestroyWnd();
}

void TSystemComboBox::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  // The system keeps the closed height and takes the rest for the list.
  if (HandleAllocated()) {
    SetWindowPos(Handle(), nullptr, 0, 0, Width(), ListHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TSystemComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  RecreateWnd();
}

int TSystemComboBox::ItemCount() const {
  return static_cast<int>(items_.size());
}

std::string TSystemComboBox::Item(int index) const {
  return index >= 0 && index < ItemCount() ? items_[index] : std::string();
}

std::vector<std::string> TSystemComboBox::Items() const {
  return items_;
}

void* TSystemComboBox::ItemData(int index) const {
  return index >= 0 && index < ItemCount() ? item_data_[index] : nullptr;
}

void TSystemComboBox::SetItems(const std::vector<std::string>& items) {
  ClearItems();
  for (const std::string& item : items) AddItem(item);
}

int TSystemComboBox::AddItem(const std::string& text, void* data) {
  int index = ItemCount();
  const std::wstring wide = ToWide(text);
  if (HandleAllocated()) {
    index = static_cast<int>(SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    if (index < 0) return index;
    SendMessageW(Handle(), CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(data));
  } else if (sorted_) {
    index = static_cast<int>(
        std::find_if(items_.begin(), items_.end(),
                     [&](const std::string& item) { return lstrcmpiW(ToWide(item).c_str(), wide.c_str()) > 0; }) -
        items_.begin());
  }
  items_.insert(items_.begin() + index, text);
  item_data_.insert(item_data_.begin() + index, data);
  return index;
}

void TSystemComboBox::InsertItem(int index, const std::string& text, void* data) {
  index = std::clamp(index, 0, ItemCount());
  if (HandleAllocated()) {
    const std::wstring wide = ToWide(text);
    SendMessageW(Handle(), CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(wide.c_str()));
    SendMessageW(Handle(), CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(data));
  }
  items_.insert(items_.begin() + index, text);
  item_data_.insert(item_data_.begin() + index, data);
}

void TSystemComboBox::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return;
  if (HandleAllocated()) {
    SendMessageW(Handle(), CB_DELETESTRING, index, 0);
  } else if (item_data_[index]) {
    DeleteItemData(item_data_[index]);
  }
  items_.erase(items_.begin() + index);
  item_data_.erase(item_data_.begin() + index);
  if (!HandleAllocated() && item_index_ >= ItemCount()) item_index_ = -1;
}

void TSystemComboBox::ClearItems() {
  while (ItemCount() > 0) DeleteItem(ItemCount() - 1);
  if (HandleAllocated()) SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
  item_index_ = -1;
}

int TSystemComboBox::ItemIndex() const {
  if (!HandleAllocated()) return item_index_;
  return static_cast<int>(SendMessageW(const_cast<TSystemComboBox*>(this)->Handle(), CB_GETCURSEL, 0, 0));
}

void TSystemComboBox::SetItemIndex(int index) {
  item_index_ = index;
  if (HandleAllocated()) SendMessageW(Handle(), CB_SETCURSEL, index, 0);
}

void TSystemComboBox::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (sorted) {
    std::vector<size_t> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
      return lstrcmpiW(ToWide(items_[a]).c_str(), ToWide(items_[b]).c_str()) < 0;
    });
    std::vector<std::string> items;
    std::vector<void*> data;
    for (size_t i : order) {
      items.push_back(items_[i]);
      data.push_back(item_data_[i]);
    }
    items_ = std::move(items);
    item_data_ = std::move(data);
  }
  RecreateWnd();
}

void TSystemComboBox::SetDropDownCount(int count) {
  if (count == drop_down_count_ || count < 1) return;
  drop_down_count_ = count;
  if (HandleAllocated()) {
    SetWindowPos(Handle(), nullptr, 0, 0, Width(), ListHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

int TSystemComboBox::ItemHeight() const {
  if (HandleAllocated() && !OwnerDrawn()) {
    return static_cast<int>(SendMessageW(const_cast<TSystemComboBox*>(this)->Handle(), CB_GETITEMHEIGHT, 0, 0));
  }
  return item_height_;
}

void TSystemComboBox::SetItemHeight(int height) {
  // Only the owner-drawn styles have an item height of their own; the others take their font's.
  if (!OwnerDrawn() || height == item_height_ || height < 1) return;
  item_height_ = height;
  if (OwnerDrawn()) RecreateWnd();
}

void TSystemComboBox::SetMaxLength(int length) {
  if (length == max_length_) return;
  max_length_ = std::max(length, 0);
  if (HandleAllocated()) SendMessageW(Handle(), CB_LIMITTEXT, max_length_, 0);
}

void TSystemComboBox::SetCharCase(TComboCharCase char_case) {
  if (char_case == char_case_) return;
  char_case_ = char_case;
  RecreateWnd();
}

bool TSystemComboBox::DroppedDown() const {
  return HandleAllocated() && SendMessageW(const_cast<TSystemComboBox*>(this)->Handle(), CB_GETDROPPEDSTATE, 0, 0);
}

void TSystemComboBox::SetDroppedDown(bool dropped) {
  if (HandleAllocated()) SendMessageW(Handle(), CB_SHOWDROPDOWN, dropped, 0);
}

int TSystemComboBox::SelStart() const {
  if (!HandleAllocated()) return 0;
  DWORD start = 0, end = 0;
  SendMessageW(const_cast<TSystemComboBox*>(this)->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(start);
}

int TSystemComboBox::SelLength() const {
  if (!HandleAllocated()) return 0;
  DWORD start = 0, end = 0;
  SendMessageW(const_cast<TSystemComboBox*>(this)->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void TSystemComboBox::SelectText(int start, int length) {
  if (HandleAllocated()) SendMessageW(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start + length));
}

void TSystemComboBox::SetSelStart(int start) {
  SelectText(start, 0);
}

void TSystemComboBox::SetSelLength(int length) {
  SelectText(SelStart(), length);
}

HWND TSystemComboBox::ListWindow() const {
  if (!HandleAllocated()) return nullptr;
  COMBOBOXINFO info{sizeof(info)};
  return GetComboBoxInfo(const_cast<TSystemComboBox*>(this)->Handle(), &info) ? info.hwndList : nullptr;
}

bool TSystemComboBox::Focused() const {
  if (!HandleAllocated()) return false;
  const HWND focus = GetFocus();
  const HWND window = const_cast<TSystemComboBox*>(this)->Handle();
  return focus && (focus == window || GetParent(focus) == window);
}

void TSystemComboBox::Change() {
  Notify(OnChange, *this);
}

void TSystemComboBox::Select() {
  Notify(OnSelect, *this);
}

void TSystemComboBox::DropDown() {
  Notify(OnDropDown, *this);
}

void TSystemComboBox::CloseUp() {
  Notify(OnCloseUp, *this);
}

void TSystemComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(*this, index, rect, state);
    return;
  }
  item_canvas_.FillRect(rect);
  if (index >= 0) item_canvas_.TextOut(rect.Left + 2, rect.Top, Item(index));
}

void TSystemComboBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(*this, index, height);
}

LRESULT TSystemComboBox::EditPartMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      if (edit_key_passed_ && message == edit_key_message_ && window == edit_key_window_) return 0;
      const UINT outer_message = std::exchange(edit_key_message_, message);
      const HWND outer_window = std::exchange(edit_key_window_, window);
      const LPARAM outer_lparam = std::exchange(edit_key_lparam_, lparam);
      const bool outer_passed = std::exchange(edit_key_passed_, false);
      struct Restore {
        TSystemComboBox& combo;
        UINT message;
        HWND window;
        LPARAM lparam;
        bool passed;
        ~Restore() {
          combo.edit_key_message_ = message;
          combo.edit_key_window_ = window;
          combo.edit_key_lparam_ = lparam;
          combo.edit_key_passed_ = passed;
        }
      } restore{*this, outer_message, outer_window, outer_lparam, outer_passed};
      TMessage key{message, wparam, lparam};
      const TAliveGuard alive(*this);
      WndProc(key);
      return alive ? key.Result : 0;
    }
    case WM_SETTEXT: {
      // The combo box sets its edit's text by this message too, for an item chosen or a text set.
      byte_limit_.BeginSet();
      const LRESULT result = ChildWindowHook::CallOriginal(window, message, wparam, lparam);
      byte_limit_.EndSet(window);
      return result;
    }
    case WM_GETDLGCODE:
      return ChildWindowHook::CallOriginal(window, message, wparam, lparam);
    case WM_SETFOCUS: {
      const LRESULT result = ChildWindowHook::CallOriginal(window, message, wparam, lparam);
      // The combo box holds the focus when its edit part does.
      TMessage focus{WM_SETFOCUS, wparam, 0};
      TWinControl::WndProc(focus);
      return result;
    }
    case WM_MOUSEMOVE: {
      TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
      TrackMouseEvent(&track);
      const LRESULT result = ChildWindowHook::CallOriginal(window, message, wparam, lparam);
      UpdateMouseControl();
      return result;
    }
    case WM_MOUSELEAVE: {
      const LRESULT result = ChildWindowHook::CallOriginal(window, message, wparam, lparam);
      UpdateMouseControl();
      return result;
    }
  }
  return ChildWindowHook::CallOriginal(window, message, wparam, lparam);
}

LRESULT TSystemComboBox::PassEditKey(WPARAM key) {
  edit_key_passed_ = true;
  if (!key || !edit_key_window_) return 0;
  return ChildWindowHook::CallOriginal(edit_key_window_, edit_key_message_, key, edit_key_lparam_);
}

void TSystemComboBox::KeyDown(WORD& key, TShiftState shift) {
  ComboKeyDown(key, shift);
  if (!edit_key_message_) return;
  // The edit part, not the combo box's own procedure, is where the key belongs. A key that went there stays, so
  // that its character is not taken from the queue; the combo box's procedure may hand it on to the edit part
  // again, which then ignores it.
  if (!edit_key_passed_) PassEditKey(key);
}

void TSystemComboBox::KeyPress(wchar_t& key) {
  ComboKeyPress(key);
  if (!edit_key_message_) return;
  if (!edit_key_passed_) PassEditKey(key);
  key = 0;
}

void TSystemComboBox::KeyUp(WORD& key, TShiftState shift) {
  TWinControl::KeyUp(key, shift);
  if (!edit_key_message_) return;
  if (!edit_key_passed_) PassEditKey(key);
  key = 0;
}

void TSystemComboBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // For a key of the edit part, the edit part answers.
      if (edit_key_message_ && edit_key_window_) {
        message.Result = SendMessageW(edit_key_window_, WM_GETDLGCODE, message.WParam, message.LParam);
      } else {
        DefaultHandler(message);
      }
      // Enter and Escape close a dropped list before the window sees them.
      if ((message.WParam == VK_RETURN || message.WParam == VK_ESCAPE) && DroppedDown()) {
        message.Result |= DLGC_WANTALLKEYS;
      }
      return;
    case CN_COMMAND:
      switch (HIWORD(message.WParam)) {
        case CBN_SELCHANGE: {
          const TAliveGuard alive(*this);
          Click();
          if (alive) Change();
          if (alive) Select();
          return;
        }
        case CBN_EDITCHANGE:
          // A cut text changes once more, and that change is the one told.
          if (!byte_limit_.Keep(EditWindow(), max_length_)) Change();
          return;
        case CBN_DROPDOWN:
          DropDown();
          return;
        case CBN_CLOSEUP:
          CloseUp();
          return;
        case CBN_SELENDOK:
          SelEndOk();
          return;
        case CBN_SELENDCANCEL:
          SelEndCancel();
          return;
      }
      return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSTATIC:
      message.Result = colors_.Answer(*this, reinterpret_cast<HDC>(message.WParam));
      return;
    case CN_MEASUREITEM: {
      auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
      int height = static_cast<int>(item.itemHeight);
      if (static_cast<int>(item.itemID) >= 0) height = item_height_;
      if (style_ == TComboBoxStyle::csOwnerDrawVariable && static_cast<int>(item.itemID) >= 0) {
        MeasureItem(static_cast<int>(item.itemID), height);
      }
      item.itemHeight = height;
      message.Result = TRUE;
      return;
    }
    case CN_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
      item_canvas_.SetHandle(item.hDC);
      item_canvas_.Font().Assign(Font());
      item_canvas_.Brush().SetStyle(TBrushStyle::bsSolid);
      item_canvas_.Brush().SetColor(Color());
      struct Release {
        TCanvas& canvas;
        ~Release() { canvas.SetHandle(nullptr); }
      } release{item_canvas_};
      DrawItem(static_cast<int>(item.itemID), TRect::From(item.rcItem), item.itemState);
      message.Result = TRUE;
      return;
    }
    case CN_DELETEITEM: {
      auto& item = *reinterpret_cast<DELETEITEMSTRUCT*>(message.LParam);
      if (item.itemData) DeleteItemData(reinterpret_cast<void*>(item.itemData));
      item.itemData = 0;
      message.Result = TRUE;
      return;
    }
    case CM_COLORCHANGED:
      TWinControl::WndProc(message);
      if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
      return;
  }
  TWinControl::WndProc(message);
}

}  // namespace quorvel
