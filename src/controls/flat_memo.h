// The flat memo: the multi-line counterpart of the flat edit, with the caret's line and column, an event when they
// may have changed, one when copying and pasting may have become possible or impossible, and wheel scrolling by
// lines.
#pragma once

#include "controls/flat_frame.h"
#include "controls/system_edit.h"

namespace quorvel {

using TLineColChangeEvent = std::function<void(TComponent& sender, int line, int column)>;
using TClipboardChangeEvent = std::function<void(TComponent& sender, bool has_selection, bool has_text)>;

class TW7CustomMemo : public TFlatFramed<TSystemEdit> {
  QUORVEL_CLASS(TW7CustomMemo, TSystemEdit)

 public:
  explicit TW7CustomMemo(TComponent* owner);

  TScrollStyle ScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle scroll_bars);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool word_wrap);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

  // The caret's line and column, from 1.
  virtual int GetLine();
  virtual void SetLine(int line);
  virtual int GetColumn();
  virtual void SetColumn(int column);

  TLineColChangeEvent OnLineColChange;
  TClipboardChangeEvent OnClipboardChange;
  TMouseWheelEvent OnMouseWheelUp;
  TMouseWheelEvent OnMouseWheelDown;

  void Click() override;
  void WndProc(TMessage& message) override;
  // The edit's settings by name, without ParentColor: a memo does not offer it, so a frame controller leaves the
  // memo's colour its own.
  static std::span<const TPropertyInfo> Properties();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool MultiLine() const override { return true; }
  void Change() override;
  void KeyPress(wchar_t& key) override;
  void SetTrackState(bool mouse, bool value) override;
  bool HotByFocus() const override { return StateFocused(); }
  void VisibleChanged() override { UpdateColor(); }
  virtual void LineColChange();
  virtual void ClipboardChange();

 private:
  // The character under the caret as the system answers EM_CHARFROMPOS: the index low, the line high; -1 for none.
  LRESULT CaretCharacter();

  TWheelNotches wheel_;
  TScrollStyle scroll_bars_ = TScrollStyle::ssNone;
  bool word_wrap_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

}  // namespace quorvel
