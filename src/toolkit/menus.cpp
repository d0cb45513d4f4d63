#include "toolkit/menus.h"

#include <algorithm>

#include "base/encoding.h"
#include "platform/message_window.h"
#include "platform/unique_handle.h"

namespace quorvel {
namespace {

using UniqueMenu = UniqueHandle<HMENU, DestroyMenu>;

void AddItems(HMENU menu, TMenuItem& parent, std::vector<TMenuItem*>& commands) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem& item = *parent.Items(i);
    if (!item.Visible()) continue;
    UINT flags = MF_STRING | (item.Enabled() ? 0 : MF_GRAYED) | (item.Checked() ? MF_CHECKED : 0);
    if (item.Caption() == "-") {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (item.Count() > 0) {
      const HMENU sub = CreatePopupMenu();
      AddItems(sub, item, commands);
      AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), ToWide(item.Caption()).c_str());
    } else {
      commands.push_back(&item);
      AppendMenuW(menu, flags, commands.size(), ToWide(item.Caption()).c_str());
    }
  }
}

}  // namespace

TMenuItem::~TMenuItem() {
  if (parent_) parent_->Remove(this);
  for (TMenuItem* item : items_) item->parent_ = nullptr;
}

void TMenuItem::Add(TMenuItem* item) {
  if (!item || item == this) return;
  if (item->parent_) item->parent_->Remove(item);
  items_.push_back(item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  std::erase(items_, item);
  if (item->parent_ == this) item->parent_ = nullptr;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(*this);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(nullptr) {}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(*this);
  std::vector<TMenuItem*> commands;
  const UniqueMenu menu(CreatePopupMenu());
  AddItems(menu.Get(), items_, commands);
  // The menu needs a window of this thread; a hidden one serves, and the choice comes back as the result.
  const MessageWindow owner([](TMessage&) {});
  HWND window = GetActiveWindow();
  if (!window) window = owner.Handle();
  const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, window, nullptr);
  if (chosen > 0 && chosen <= static_cast<int>(commands.size())) commands[chosen - 1]->Click();
}

}  // namespace quorvel
