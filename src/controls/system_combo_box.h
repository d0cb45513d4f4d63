// The system's combo box as a control of the toolkit, in its five styles. Its items live in the window while there
// is one, and in the control while there is none. The edit part of the edit styles is the system's too; its key
// messages take the toolkit's road (key preview, dialog keys, the control's key handlers) before they reach it.
#pragma once

#include <string>
#include <vector>

#include "controls/reflected_messages.h"
#include "controls/system_edit.h"
#include "toolkit/win_control.h"

namespace quorvel {

enum class TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum class TComboCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };

// The state bits of an owner-drawn item, as the system gives them (ODS_SELECTED and the others).
using TOwnerDrawState = UINT;

class TSystemComboBox;
using TDrawItemEvent =
    std::function<void(TSystemComboBox& sender, int index, const TRect& rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TSystemComboBox& sender, int index, int& height)>;

class TSystemComboBox : public TWinControl {
  QUORVEL_CLASS(TSystemComboBox, TWinControl)

 public:
  explicit TSystemComboBox(TComponent* owner);
  ~TSystemComboBox() override;

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  // The styles with an edit part.
  bool HasEditPart() const { return style_ == TComboBoxStyle::csDropDown || style_ == TComboBoxStyle::csSimple; }
  bool OwnerDrawn() const {
    return style_ == TComboBoxStyle::csOwnerDrawFixed || style_ == TComboBoxStyle::csOwnerDrawVariable;
  }

  int ItemCount() const;
  std::string Item(int index) const;
  std::vector<std::string> Items() const;
  void SetItems(const std::vector<std::string>& items);
  // The index that the item got (a sorted list places it).
  int AddItem(const std::string& text, void* data = nullptr);
  void InsertItem(int index, const std::string& text, void* data = nullptr);
  void DeleteItem(int index);
  void ClearItems();
  void* ItemData(int index) const;

  int ItemIndex() const;
  virtual void SetItemIndex(int index);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  int DropDownCount() const { return drop_down_count_; }
  void SetDropDownCount(int count);
  // The height of the items; in the owner-drawn styles also of the selection field.
  int ItemHeight() const;
  virtual void SetItemHeight(int height);
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int length);
  TComboCharCase CharCase() const { return char_case_; }
  void SetCharCase(TComboCharCase char_case);
  // A typed character opens the list, and a Tab closes it.
  bool AutoDropDown() const { return auto_drop_down_; }
  void SetAutoDropDown(bool auto_drop_down) { auto_drop_down_ = auto_drop_down; }
  // Choosing an item closes the list.
  bool AutoCloseUp() const { return auto_close_up_; }
  void SetAutoCloseUp(bool auto_close_up) { auto_close_up_ = auto_close_up; }
  bool DroppedDown() const;
  void SetDroppedDown(bool dropped);

  // The selection of the edit part, in characters.
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);
  void SelectText(int start, int length);

  HWND EditWindow() const { return edit_hook_.Window(); }
  // Bound to the device context of the item being drawn, with the control's font and colour, during DrawItem.
  TCanvas& ItemCanvas() { return item_canvas_; }
  HWND ListWindow() const;

  bool Focused() const override;
  void SetBounds(int left, int top, int width, int height) override;
  void WndProc(TMessage& message) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnSelect;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;

  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void SelEndOk() {}
  virtual void SelEndCancel() {}
  // Draws an item of an owner-drawn list on ItemCanvas: OnDrawItem, or the item's text.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  virtual void DeleteItemData(void* data) { (void)data; }

  // A message of the edit part. Key messages run the toolkit's key handling with this control as their target;
  // everything else goes to the edit.
  virtual LRESULT EditPartMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // While a key message of the edit part is being handled: its number; 0 otherwise.
  UINT EditKeyMessage() const { return edit_key_message_; }
  // Hands the key message that is being handled to the edit part, with the key as the handlers left it.
  LRESULT PassEditKey(WPARAM key);
  HWND edit_key_window() const { return edit_key_window_; }

  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(wchar_t& key) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  // The key handling of the control itself, for the list styles and the edit part alike.
  virtual void ComboKeyDown(WORD& key, TShiftState shift) { TWinControl::KeyDown(key, shift); }
  virtual void ComboKeyPress(wchar_t& key) { TWinControl::KeyPress(key); }

  // The text the control shows and the list that a window has, saved while it is made again.
  std::vector<std::string> items_;
  std::vector<void*> item_data_;

 private:
  int ClosedHeight() const { return Height(); }
  int ListHeight() const;

  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  bool sorted_ = false;
  int drop_down_count_ = 8;
  int item_height_ = 16;
  int max_length_ = 0;
  TComboCharCase char_case_ = TComboCharCase::ecNormal;
  bool auto_drop_down_ = false;
  bool auto_close_up_ = false;
  int item_index_ = -1;
  std::string saved_text_;
  ColorMessageAnswer colors_;
  ChildWindowHook edit_hook_;
  ByteLimit byte_limit_;
  TCanvas item_canvas_;
  UINT edit_key_message_ = 0;
  HWND edit_key_window_ = nullptr;
  LPARAM edit_key_lparam_ = 0;
  bool edit_key_passed_ = false;
};

}  // namespace quorvel
