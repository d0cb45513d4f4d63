#include "controls/button_group.h"

namespace quorvel {

void BroadcastGroup(TControl& sender, UINT message, int group) {
  TWinControl* parent = sender.Parent();
  if (!parent) return;
  TMessage broadcast{message, static_cast<WPARAM>(group), reinterpret_cast<LPARAM>(&sender)};
  parent->Broadcast(broadcast);
}

}  // namespace quorvel
