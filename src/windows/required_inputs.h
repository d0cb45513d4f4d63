// The check that runs before a window acts on its fields: every field marked as required must hold text. The first
// empty one in tab order takes the focus, and the trader is told its caption.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/host_interfaces.h"
#include "core/message_texts.h"
#include "toolkit/win_control.h"

namespace quorvel {

// What the check reads of an input field.
struct TInputField {
  bool AllowNull = true;  // false: the field is required
  bool Enabled = true;    // the control's own flags, not those of its containers
  bool Visible = true;
  bool ReadOnly = false;
  std::string Text;
  int TabOrder = 0;
  std::string Caption;  // the text of the field's label
};

// The field's state when the control is an input field, else nothing.
using TInputFieldReader = std::function<std::optional<TInputField>(TWinControl& control)>;

// Reads the flat edits of the control library.
std::optional<TInputField> ReadFlatEdit(TWinControl& control);

// The required field that is empty (after trimming blanks and control characters) and lowest in tab order, searched
// through every windowed descendant; at equal tab orders the first one found wins. Null when there is none.
TWinControl* FindMissingInput(TWinControl& window, const TInputFieldReader& reader = ReadFlatEdit);

// The message for a missing field: its caption without ASCII or full-width colons.
std::string MissingInputMessage(const TMessageTexts& texts, std::string_view caption);

// True when nothing is missing; otherwise focuses the field (when it can take the focus), shows the message through the
// host's message box and returns false.
bool CheckRequiredInputs(TWinControl& window, IModuleHost& host, const TMessageTexts& texts,
                         const TInputFieldReader& reader = ReadFlatEdit);

}  // namespace quorvel
