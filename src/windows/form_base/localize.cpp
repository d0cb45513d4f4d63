/*
 * Walks the components that a window owns and hands each to the handlers whose class name it
 * matches; the handlers look up captions in the language file and set them. The table of rows is
 * shared by all windows and grows only at its end. A key that is missing or blank leaves the
 * caption as it was, so the file may translate just a part of a window.
 */
#include "windows/form_base/localize.h"

#include <vector>

#include "toolkit/control.h"
#include "toolkit/list_view.h"
#include "toolkit/menus.h"

namespace quorvel {
namespace {

struct TLocalizedClass {
  std::string ClassName;
  TLocalizeHandler Handler;
};

// Built on first use, so a row may be registered before anything else here has run. The reference
// is to the live vector: a registration can move the rows, so no row may be held by reference
// across a handler call.
std::vector<TLocalizedClass>& LocalizedClasses() {
  static std::vector<TLocalizedClass> classes = [] {
    const std::pair<const char*, TLocalizeHandler> rows[] = {
        {"TUiPanel", LocalizeCaption},
        {"TW7ComboBox", LocalizeAttachedLabel},
        {"TW7DateEdit", LocalizeAttachedLabel},
        {"TW7NumericEdit", LocalizeAttachedLabel},
        {"TW7ButtonEdit", LocalizeAttachedLabel},
        {"TW7Edit", LocalizeAttachedLabel},
        {"TW7LabelGrid", LocalizeCaption},
        {"TW7BitBtn", LocalizeCaption},
        {"TW7Button", LocalizeCaption},
        {"TW7Panel", LocalizeCaption},
        {"TBmpButton", LocalizeCaption},
        {"TW7FlatButton", LocalizeCaption},
        {"TUiTabSheet", LocalizeCaption},
        {"TUiLabel", LocalizeCaption},
        {"TLabel", LocalizeCaption},
        {"TUiToolButton", LocalizeCaption},
        {"TUiRadioButton", LocalizeCaption},
        {"TUiCheckBox", LocalizeCaption},
        {"TUiGroupBox", LocalizeCaption},
        {"TPopupMenu", LocalizeMenuItems},
        {"TUiListView", LocalizeListColumns},
        // The toolkit's own standard controls of those kinds.
        {"TPanel", LocalizeCaption},
        {"TTabSheet", LocalizeCaption},
        {"TRadioButton", LocalizeCaption},
        {"TCheckBox", LocalizeCaption},
        {"TGroupBox", LocalizeCaption},
        {"TListView", LocalizeListColumns},
    };
    std::vector<TLocalizedClass> table;
    for (const auto& [name, handler] : rows) table.push_back({name, handler});
    return table;
  }();
  return classes;
}

void LocalizeItems(TMenuItem& parent, const TLocalizeContext& context) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem& item = *parent.Items(i);
    // Keyed by the item's own name in the window's section, without the names of its parents:
    // items of the same name at different depths share one caption.
    if (auto value = LocalizedValue(context.File, context.Section, item.Name() + ".Caption")) item.SetCaption(*value);
    // A sub-item after its parent.
    LocalizeItems(item, context);
  }
}

}  // namespace

// The new row goes after the built-in ones and does not replace them: a component that matches
// both gets both handlers, this one last.
void RegisterLocalizedClass(std::string_view class_name, TLocalizeHandler handler) {
  LocalizedClasses().push_back({std::string(class_name), std::move(handler)});
}

std::optional<std::string> LocalizedValue(const IniFile& file, std::string_view section, std::string_view key) {
  std::optional<std::string> value = file.ReadVerbatim(section, key);
  if (!value || IsBlankText(*value)) return std::nullopt;
  return value;
}

void LocalizeCaption(TComponent& component, const TLocalizeContext& context) {
  auto* control = dynamic_cast<TControl*>(&component);
  if (!control) return;
  if (auto value = LocalizedValue(context.File, context.Section, component.Name() + ".Caption")) {
    control->SetCaption(*value);
  }
}

void LocalizeAttachedLabel(TComponent& component, const TLocalizeContext& context) {
  for (int i = 0; i < component.ComponentCount(); ++i) {
    auto* label = dynamic_cast<TControl*>(component.Components(i));
    if (!label || !label->InheritsFrom("TBoundLabel")) continue;
    // The key bears the name of the owning control, not the label's, and the search ends at the
    // first bound label, with or without a value.
    if (auto value = LocalizedValue(context.File, context.Section, component.Name() + ".Caption")) {
      label->SetCaption(*value);
    }
    return;
  }
}

void LocalizeMenuItems(TComponent& component, const TLocalizeContext& context) {
  if (auto* menu = dynamic_cast<TPopupMenu*>(&component)) LocalizeItems(menu->Items(), context);
}

void LocalizeListColumns(TComponent& component, const TLocalizeContext& context) {
  // The interface goes first: a control that is both has its columns counted and set through
  // ILocalizedColumns.
  auto* columns = dynamic_cast<ILocalizedColumns*>(&component);
  auto* list = dynamic_cast<TListView*>(&component);
  if (!columns && !list) return;
  // For the list of the firm window this is "TfrmFrimInfo.lsvFrimInfo", where the key "Column1"
  // captions the column with index 0.
  const std::string section = context.Section + "." + component.Name();
  const int count = columns ? columns->ColumnCount() : list->ColumnCount();
  for (int i = 0; i < count; ++i) {
    if (auto value = LocalizedValue(context.File, section, "Column" + std::to_string(i + 1))) {
      if (columns) {
        columns->SetColumnCaption(i, *value);
      } else {
        list->SetColumnCaption(i, *value);
      }
    }
  }
}

bool LocalizeComponents(TComponent& window, const IniFile& file) {
  const TLocalizeContext context{file, window.ClassName()};
  // Without this section nothing is done, even when the file has column sections for the window's
  // lists.
  if (!file.HasSection(context.Section)) return false;
  for (int i = 0; i < window.ComponentCount(); ++i) {
    TComponent& component = *window.Components(i);
    // A handler may be registered while a pass runs; the rows of this pass are those there at its start.
    const size_t rows = LocalizedClasses().size();
    for (size_t row = 0; row < rows; ++row) {
      // A copy, since the handler may register a row and so move the vector while it runs.
      const TLocalizedClass entry = LocalizedClasses()[row];
      if (component.InheritsFrom(entry.ClassName)) entry.Handler(component, context);
    }
  }
  return true;
}

}  // namespace quorvel
