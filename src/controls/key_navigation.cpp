#include "controls/key_navigation.h"

#include "base/error.h"
#include "controls/system_edit.h"
#include "toolkit/grid.h"

namespace quorvel {

TW7Key::TW7Key(TComponent* owner) : TComponent(owner) {
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* other = owner->Components(i);
    if (other != this && dynamic_cast<TW7Key*>(other)) throw Error("只能创建一个 TW7Key 的实例!");
  }
}

TForm& TW7Key::Form() const {
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!form) throw Error("键盘导航组件的所有者必须是窗体");
  return *form;
}

void TW7Key::SetActive(bool active) {
  active_ = active;
  if (active && !hooked_) HookFormKeys();
}

void TW7Key::HookFormKeys() {
  TForm& form = Form();
  form.SetKeyPreview(true);
  // The hooks outlive neither this component nor the form's own handlers, which they keep.
  const TAliveGuard alive(*this);
  form.OnKeyDown = [this, alive, own = form.OnKeyDown](TComponent& sender, WORD& key, TShiftState shift) {
    if (own) own(sender, key, shift);
    if (alive) KeyDownHook(sender, key, shift);
  };
  form.OnKeyPress = [this, alive, own = form.OnKeyPress](TComponent& sender, wchar_t& key) {
    if (own) own(sender, key);
    if (alive) KeyPressHook(sender, key);
  };
  hooked_ = true;
}

void TW7Key::KeyDownHook(TComponent& sender, WORD& key, TShiftState shift) {
  (void)sender;
  if (!active_) return;
  TForm& form = Form();
  TWinControl* active = form.ActiveControl();
  in_edit_ = dynamic_cast<TSystemEdit*>(active) != nullptr;
  // Ctrl with a digit would select a page; this system has no page for it, so only the pad's digit is mapped.
  if ((shift & ssCtrl) && key >= VK_NUMPAD1 && key <= VK_NUMPAD9) key = static_cast<WORD>(key - VK_NUMPAD0 + '0');
  if (!options_ || (shift & (ssShift | ssCtrl | ssAlt))) return;
  if (dynamic_cast<TCustomGrid*>(active)) {
    if (key == VK_RETURN && tab_grid_) {
      key = VK_TAB;
      swallow_next_char_ = true;
    }
    return;
  }
  if ((key == VK_DOWN && (options_ & moUpDown)) || (key == VK_RETURN && (options_ & moEnter))) {
    form.Perform(WM_NEXTDLGCTL, 0, 0);
  } else if (key == VK_UP && (options_ & moUpDown)) {
    form.Perform(WM_NEXTDLGCTL, 1, 0);
  }
}

void TW7Key::KeyPressHook(TComponent& sender, wchar_t& key) {
  (void)sender;
  if (!active_) return;
  if (in_edit_ && key == VK_RETURN) key = 0;
  if (swallow_next_char_) {
    swallow_next_char_ = false;
    key = 0;
  }
}

}  // namespace quorvel
