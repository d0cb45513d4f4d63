// Actions: a caption, hint, picture and enabled state with one handler, shared by the controls linked to them, and
// the lists that gather them by category for a menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/component.h"

namespace quorvel {

class TControl;
class TActionList;

class TAction : public TComponent {
  QUORVEL_CLASS(TAction, TComponent)

 public:
  explicit TAction(TComponent* owner) : TComponent(owner) {}
  ~TAction() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);
  // The group that a menu shows the action under.
  const std::string& Category() const { return category_; }
  void SetCategory(const std::string& category);
  // The list that the action is in, or none.
  TActionList* ActionList() const { return action_list_; }

  // Runs OnExecute; false when there is none.
  bool Execute();
  std::function<void(TComponent& sender)> OnExecute;

 private:
  friend class TControl;
  friend class TActionList;
  void AddClient(TControl* client);
  void RemoveClient(TControl* client);
  void Changed();

  std::string caption_;
  std::string hint_;
  std::string category_;
  bool enabled_ = true;
  bool visible_ = true;
  int image_index_ = -1;
  std::vector<TControl*> clients_;
  TActionList* action_list_ = nullptr;
};

// Holds actions that others own: an action leaves its list when it goes, and a list that goes lets its actions be.
class TActionList : public TComponent {
  QUORVEL_CLASS(TActionList, TComponent)

 public:
  explicit TActionList(TComponent* owner) : TComponent(owner) {}
  TActionList(const TActionList&) = delete;
  TActionList& operator=(const TActionList&) = delete;
  ~TActionList() override;

  // Takes the action out of the list it was in before. Adding it twice changes nothing.
  void Add(TAction& action);
  void Remove(TAction& action);
  int Count() const { return static_cast<int>(actions_.size()); }
  // In the order they were added.
  const std::vector<TAction*>& Actions() const { return actions_; }

 private:
  std::vector<TAction*> actions_;
};

}  // namespace quorvel
