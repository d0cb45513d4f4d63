// Keyboard navigation for data-entry windows: Enter and the Down arrow move the focus to the next control in tab
// order, the Up arrow to the previous one, and in a grid Enter acts as Tab. It takes over the form's key events and
// calls the form's own handlers first, so assign those before making it active. One per form.
#pragma once

#include <memory>

#include "toolkit/form.h"

namespace quorvel {

enum TKeyOption : uint8_t { moEnter = 1, moUpDown = 2 };
// A set of TKeyOption values.
using TOptions = uint8_t;

class TW7Key : public TComponent {
  QUORVEL_CLASS(TW7Key, TComponent)

 public:
  // The owner is the form served; a second one on the same form is refused.
  explicit TW7Key(TComponent* owner);

  bool Active() const { return active_; }
  // True puts the hooks in place, once; False leaves them in place doing nothing but the form's own handlers.
  void SetActive(bool active);
  TOptions Options() const { return options_; }
  void SetOptions(TOptions options) { options_ = options; }
  // In a grid, Enter becomes Tab.
  bool TabGrid() const { return tab_grid_; }
  void SetTabGrid(bool tab_grid) { tab_grid_ = tab_grid; }

 protected:
  void HookFormKeys();
  void KeyDownHook(TComponent& sender, WORD& key, TShiftState shift);
  void KeyPressHook(TComponent& sender, wchar_t& key);

 private:
  TForm& Form() const;

  bool active_ = true;
  TOptions options_ = moEnter | moUpDown;
  bool tab_grid_ = true;
  bool hooked_ = false;
  // The form's active control was an edit at the last key-down.
  bool in_edit_ = false;
  // The character of an Enter that became Tab is not typed.
  bool swallow_next_char_ = false;
};

}  // namespace quorvel
