// The flat single-line edit: the system's edit with the flat frame, state colours, hot tracking, Enter as Tab, a
// required-input flag and its caption label.
#pragma once

#include "controls/flat_frame.h"
#include "controls/system_edit.h"

namespace quorvel {

// The alignments of the text in a single-line field.
enum class TLeftRight : uint8_t { taLeftJustify, taRightJustify };

class TW7CustomEdit : public TFlatFramed<TSystemEdit> {
  QUORVEL_CLASS(TW7CustomEdit, TSystemEdit)

 public:
  explicit TW7CustomEdit(TComponent* owner);

  // A change makes the window again.
  TLeftRight Alignment() const { return alignment_; }
  virtual void SetAlignment(TLeftRight alignment);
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

  TLeftRight alignment_ = TLeftRight::taLeftJustify;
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
