// The flat combo box: the system's combo box with the flat band and frame, a flat drop-down button that lights up
// while the control is focused or under the mouse, state colours, a read-only mode, a list width that survives the
// window's re-creation, wheel selection, Enter as Tab, and the keyboard search and completion of its items.
//
// The list styles search: typed characters gather into a prefix that selects the first item beginning with it, for
// 1.5 seconds after the last one. The edit styles complete: each typed character is matched as a prefix, the first
// matching item fills the edit with its tail selected, and `AllowEdit` decides whether unmatched text may stand.
#pragma once

#include <string>
#include <vector>

#include "controls/flat_frame.h"
#include "controls/system_combo_box.h"
#include "toolkit/image_list.h"
#include "toolkit/timer_component.h"

namespace quorvel {

using TW7DeleteComboItemEvent = std::function<void(TComponent& sender, void* item)>;

class TW7CustomComboBox : public TFlatFramed<TSystemComboBox> {
  QUORVEL_CLASS(TW7CustomComboBox, TSystemComboBox)

 public:
  explicit TW7CustomComboBox(TComponent* owner);
  ~TW7CustomComboBox() override;

  bool AutoComplete() const { return auto_complete_; }
  void SetAutoComplete(bool auto_complete) { auto_complete_ = auto_complete; }
  bool AllowEdit() const { return allow_edit_; }
  void SetAllowEdit(bool allow_edit) { allow_edit_ = allow_edit; }
  bool BeepOnInvalidKey() const { return beep_on_invalid_key_; }
  void SetBeepOnInvalidKey(bool beep) { beep_on_invalid_key_ = beep; }
  bool KeepSearchCase() const { return keep_search_case_; }
  void SetKeepSearchCase(bool keep) { keep_search_case_ = keep; }
  bool FlatButton() const { return flat_button_; }
  virtual void SetFlatButton(bool flat_button);
  TColor FlatButtonColor() const { return flat_button_color_; }
  virtual void SetFlatButtonColor(TColor color);
  bool Flat() const { return flat_; }
  virtual void SetFlat(bool flat);
  void SetFrameHotTrack(bool hot_track) override;
  bool ReadOnly() const { return read_only_; }
  virtual void SetReadOnly(bool read_only);
  // The width of the dropped list; 0 leaves it to the system.
  int DropDownWidth() const { return drop_down_width_; }
  virtual void SetDropDownWidth(int width);
  // The list whose image `ImageIndex` the button shows in place of the arrow; not owned. -1 draws the arrow.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);

  // The first item equal to the text without regard to case, or -1.
  virtual int IndexOfItem(const std::string& text) const;
  // Sets the text without completing it.
  virtual void SetTextNoComplete(const std::string& text);
  // The typed search prefix.
  std::string SearchText() const;

  TW7DeleteComboItemEvent OnDeleteItem;
  TNotifyEvent OnMatch;
  TNotifyEvent OnNotInList;
  TNotifyEvent OnSelEndCancel;
  TNotifyEvent OnSelEndOk;
  TMouseWheelEvent OnMouseWheelUp;
  TMouseWheelEvent OnMouseWheelDown;

  void WndProc(TMessage& message) override;
  static std::span<const TPropertyInfo> Properties();

 protected:
  void CreateWnd() override;
  void UpdateColor() override;
  void SetTrackState(bool mouse, bool value) override;
  void RedrawFrame() override;
  bool StateFocused() const override { return is_focused_; }
  bool LabelShownWithParent() const override { return false; }
  void DoEnter() override;
  void DoExit() override;
  void CloseUp() override;
  void SelEndOk() override;
  void SelEndCancel() override;
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
  void DeleteItemData(void* data) override;
  LRESULT EditPartMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  void ComboKeyDown(WORD& key, TShiftState shift) override;
  void ComboKeyPress(wchar_t& key) override;
  void Notification(TComponent* component, TOperation operation) override;

  virtual void InvalidKey();
  // The system's prefix search over the items, from the first: the first item that begins with the text
  // without regard to case, or -1. Every item begins with an empty text.
  virtual int FindPrefix(const std::wstring& text) const;
  virtual void SearchList(const std::wstring& text, wchar_t key);
  // Completes the edit from the first item that begins with the text; an empty text completes nothing.
  virtual bool MatchText(const std::wstring& text, wchar_t key);
  // The control's own key press: Enter as Tab, the byte limit, OnKeyPress, and the automatic drop-down.
  void KeyPressStep(wchar_t& key);

 private:
  void Paint();
  // One notch of the wheel.
  void MouseWheel(bool down, TShiftState shift, TPoint point);
  void ListStyleChar(wchar_t& key);
  void EditStyleChar(wchar_t& key);
  void EditStyleKeyDown(WORD& key, TShiftState shift);
  void CompleteFromText();
  void MatchAfterPaste();
  // Sets the edit's text; with `suppress` the change does not complete.
  void SetEditText(const std::wstring& text, bool suppress);
  std::wstring WideText() const;
  std::wstring ItemText(int index) const;

  bool auto_complete_ = true;
  bool allow_edit_ = true;
  bool beep_on_invalid_key_ = true;
  bool flat_button_ = true;
  TColor flat_button_color_ = clWindow;
  bool flat_ = true;
  bool keep_search_case_ = false;
  std::wstring search_text_;
  int drop_down_width_ = 0;
  TWheelNotches wheel_;
  int typing_ = 0;
  TTimer* search_timer_ = nullptr;
  bool suppress_complete_ = false;
  bool esc_closed_list_ = false;
  bool enter_pressed_ = false;
  bool read_only_ = false;
  bool sys_key_down_ = false;
  // A key of the edit part pastes (Shift+Insert): the pasted text is matched after the edit took it.
  bool pasting_ = false;
  TImageList* images_ = nullptr;
  int image_index_ = -1;
  bool selection_frame_ = true;
  bool is_focused_ = false;
};

// The combo box placed on windows: with a list of values that gives each item a value apart from its text.
class TW7ComboBox : public TW7CustomComboBox {
  QUORVEL_CLASS(TW7ComboBox, TW7CustomComboBox)

 public:
  explicit TW7ComboBox(TComponent* owner) : TW7CustomComboBox(owner) {}

  const std::vector<std::string>& Values() const { return values_; }
  virtual void SetValues(const std::vector<std::string>& values);
  // The item's value, else its text, else empty.
  virtual std::string GetItemValue(int index) const;
  virtual std::string GetValue() const;
  // Selects the first item whose value is exactly the text, or none.
  virtual void SetValue(const std::string& value);

  void Click() override;

 protected:
  void Change() override;

 private:
  void ValuesChanged();

  std::string current_value_;
  std::vector<std::string> values_;
  bool setting_value_ = false;
  bool values_changing_ = false;
};

}  // namespace quorvel
