// Popup menus: a tree of items with captions and handlers, shown at a screen point.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/component.h"

namespace quorvel {

class TMenuItem : public TComponent {
  QUORVEL_CLASS(TMenuItem, TComponent)

 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // Sub-items, in order; an item belongs to one parent item at a time.
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_[index]; }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* Parent() const { return parent_; }

  virtual void Click();
  std::function<void(TComponent& sender)> OnClick;

 private:
  std::string caption_;
  bool enabled_ = true;
  bool checked_ = false;
  bool visible_ = true;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

class TPopupMenu : public TComponent {
  QUORVEL_CLASS(TPopupMenu, TComponent)

 public:
  explicit TPopupMenu(TComponent* owner);

  // The root item: its sub-items are the menu's entries.
  TMenuItem& Items() { return items_; }
  // Shows the menu at a screen point and runs the chosen item's Click.
  virtual void Popup(int x, int y);
  std::function<void(TComponent& sender)> OnPopup;

 private:
  TMenuItem items_;
};

}  // namespace quorvel
