// The flat single-line edit: the system's edit with the flat frame, state colours, hot tracking, Enter as Tab, a
// required-input flag and its caption label.
#pragma once

#include "controls/flat_frame.h"
#include "controls/system_edit.h"

namespace quorvel {

class TW7CustomEdit : public TFlatFramed<TSystemEdit> {
  QUORVEL_CLASS(TW7CustomEdit, TSystemEdit)

 public:
  explicit TW7CustomEdit(TComponent* owner);

  // Only left and right alignment; a change makes the window again.
  TAlignment Alignment() const { return alignment_; }
  virtual void SetAlignment(TAlignment alignment);
  // False makes the field required input.
  bool AllowNull() const { return allow_null_; }
  void SetAllowNull(bool allow_null) { allow_null_ = allow_null; }
  // What the field shows.
  virtual std::string DisplayText() const { return Text(); }
  // The part of the client area that holds the text.
  virtual void GetEditRect(TRect& rect) { rect = ClientRect(); }

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void KeyPress(wchar_t& key) override;
  void VisibleChanged() override;

 private:
  void ReleaseCaptureUnlessFocused();

  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool allow_null_ = true;
  // The mouse is over the sunken border around the text.
  bool over_frame_ = false;
};

class TW7Edit : public TW7CustomEdit {
  QUORVEL_CLASS(TW7Edit, TW7CustomEdit)

 public:
  using TW7CustomEdit::TW7CustomEdit;
};

}  // namespace quorvel
