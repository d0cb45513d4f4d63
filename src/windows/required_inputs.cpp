/*
 * Walks the control tree below a window and picks the required but blank field with the lowest tab
 * order. A reader function decides what counts as an input field, so the search itself knows no
 * edit class. CheckRequiredInputs runs the search, then moves the focus and shows the message.
 */
#include "windows/required_inputs.h"

#include "base/text.h"
#include "controls/flat_edit.h"
#include "core/module_context.h"

namespace quorvel {
namespace {

// The best field so far; a null Control means that none has been found.
struct TCandidate {
  TWinControl* Control = nullptr;
  int TabOrder = 0;
};

bool IsMissing(const TInputField& field) {
  return !field.AllowNull && field.Enabled && field.Visible && !field.ReadOnly && IsBlankText(field.Text);
}

void Search(TWinControl& container, const TInputFieldReader& reader, TCandidate& found) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(container.Controls(i));
    if (control == nullptr) continue;
    if (const std::optional<TInputField> field = reader(*control)) {
      // The comparison is strict, so of two blank fields with tab order 3 the one met first stays.
      if (IsMissing(*field) && (found.Control == nullptr || field->TabOrder < found.TabOrder)) {
        found = {control, field->TabOrder};
      }
      // A control that the reader recognises is a leaf: its children are not searched, even when
      // it is filled in.
      continue;
    }
    Search(*control, reader, found);
  }
}

}  // namespace

std::optional<TInputField> ReadFlatEdit(TWinControl& control) {
  auto* edit = dynamic_cast<TW7CustomEdit*>(&control);
  if (edit == nullptr) return std::nullopt;
  return TInputField{edit->AllowNull(), edit->Enabled(),  edit->Visible(), edit->ReadOnly(),
                     edit->Text(),      edit->TabOrder(), edit->Caption()};
}

TWinControl* FindMissingInput(TWinControl& window, const TInputFieldReader& reader) {
  TCandidate found;
  Search(window, reader, found);
  return found.Control;
}

std::string MissingInputMessage(const TMessageTexts& texts, std::string_view caption) {
  // Both colon forms go wherever they stand: "Price:" becomes "Price".
  const std::string plain = ReplaceAll(ReplaceAll(caption, "：", ""), ":", "");
  return texts.Format(S_Hint_TextNotEmpty, {plain});
}

bool CheckRequiredInputs(TWinControl& window, IModuleHost& host, const TMessageTexts& texts,
                         const TInputFieldReader& reader) {
  TWinControl* missing = FindMissingInput(window, reader);
  if (missing == nullptr) return true;
  const std::string caption = reader(*missing)->Caption;
  // A field inside a hidden or disabled container still counts, but cannot take the focus: the trader is told all
  // the same.
  if (missing->CanFocus()) missing->SetFocus();
  ShowHostMessage(host, MissingInputMessage(texts, caption));
  return false;
}

}  // namespace quorvel
