#include "toolkit/actions.h"

#include <algorithm>

#include "toolkit/control.h"

namespace quorvel {

TAction::~TAction() {
  if (action_list_) action_list_->Remove(*this);
  // The controls keep their last values and forget the action.
  for (TControl* client : std::vector<TControl*>(clients_)) client->SetAction(nullptr);
}

void TAction::AddClient(TControl* client) {
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TAction::RemoveClient(TControl* client) {
  std::erase(clients_, client);
}

void TAction::Changed() {
  for (TControl* client : std::vector<TControl*>(clients_)) client->ActionChange(*this, false);
}

void TAction::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed();
}

void TAction::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Changed();
}

void TAction::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void TAction::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed();
}

void TAction::SetCategory(const std::string& category) {
  if (category == category_) return;
  category_ = category;
  Changed();
}

void TAction::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  Changed();
}

bool TAction::Execute() {
  if (!OnExecute || !enabled_) return false;
  OnExecute(*this);
  return true;
}

TActionList::~TActionList() {
  for (TAction* action : actions_) action->action_list_ = nullptr;
}

void TActionList::Add(TAction& action) {
  if (action.action_list_ == this) return;
  if (action.action_list_) action.action_list_->Remove(action);
  actions_.push_back(&action);
  action.action_list_ = this;
}

void TActionList::Remove(TAction& action) {
  if (action.action_list_ != this) return;
  std::erase(actions_, &action);
  action.action_list_ = nullptr;
}

}  // namespace quorvel
