// Actions: a caption, hint, picture and enabled state with one handler, shared by the controls linked to them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/component.h"

namespace quorvel {

class TControl;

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

  // Runs OnExecute; false when there is none.
  bool Execute();
  std::function<void(TComponent& sender)> OnExecute;

 private:
  friend class TControl;
  void AddClient(TControl* client);
  void RemoveClient(TControl* client);
  void Changed();

  std::string caption_;
  std::string hint_;
  bool enabled_ = true;
  bool visible_ = true;
  int image_index_ = -1;
  std::vector<TControl*> clients_;
};

}  // namespace quorvel
