// The language file "Lang\Form.ini" beside the host program: it replaces the captions of a framed window and of
// its components, per window class. Which classes take a caption, and how, is a table: a window class made later
// adds its rows with RegisterLocalizedClass.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/ini_file.h"
#include "toolkit/component.h"

namespace quorvel {

// What a list view offers the language file: its columns' captions.
class ILocalizedColumns {
 public:
  virtual ~ILocalizedColumns() = default;
  virtual int ColumnCount() const = 0;
  virtual void SetColumnCaption(int index, const std::string& caption) = 0;
};

struct TLocalizeContext {
  const IniFile& File;
  // The window's class name: the section of its own captions and the start of its list views' sections.
  std::string Section;
};

// Applies the file's values to one component that matched the row's class.
using TLocalizeHandler = std::function<void(TComponent& component, const TLocalizeContext& context)>;

// Components whose class or an ancestor has the name (in any letter case) are handed to the handler.
void RegisterLocalizedClass(std::string_view class_name, TLocalizeHandler handler);

// The handlers of the rows: the caption, the caption of the label that the control owns, the captions of a popup
// menu's items at every depth, and a list view's column captions from the section "<class>.<name>".
void LocalizeCaption(TComponent& component, const TLocalizeContext& context);
void LocalizeAttachedLabel(TComponent& component, const TLocalizeContext& context);
void LocalizeMenuItems(TComponent& component, const TLocalizeContext& context);
void LocalizeListColumns(TComponent& component, const TLocalizeContext& context);

// The value of the key when it is not blank after trimming, as it stands; empty otherwise.
std::optional<std::string> LocalizedValue(const IniFile& file, std::string_view section, std::string_view key);

// For every component that the window owns, in order, and every row that matches it. False when the file has no
// section for the window's class.
bool LocalizeComponents(TComponent& window, const IniFile& file);

}  // namespace quorvel
