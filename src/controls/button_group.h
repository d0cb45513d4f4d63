// What grouped buttons share: a button of group n that latches down tells the other controls of its parent, and
// each button of the same class and group answers by letting go of its own latch.
#pragma once

#include "toolkit/win_control.h"

namespace quorvel {

// Sends `message` with (group, sender) to every control of the sender's parent; nothing without a parent.
void BroadcastGroup(TControl& sender, UINT message, int group);

// The group state of a button that can latch down.
struct TGroupLatch {
  int GroupIndex = 0;
  bool Down = false;
  bool AllowAllUp = false;

  // Whether the latch takes the new Down; only a grouped button latches, and a latched one lets go only when
  // all may be up.
  bool Takes(bool& down) const {
    if (GroupIndex == 0) down = false;
    return down != Down && !(Down && !AllowAllUp);
  }
  // Down in a group: the look that the button comes back to when it is enabled again or let go by the pointer.
  bool Latched() const { return Down && GroupIndex != 0; }
};

// The button of the same class that sent a group message for `group`, or null when the message is not for us.
template <typename Button>
Button* GroupSender(const TMessage& message, const Button& self, int group) {
  if (static_cast<int>(message.WParam) != group) return nullptr;
  auto* sender = dynamic_cast<Button*>(reinterpret_cast<TControl*>(message.LParam));
  return sender == &self ? nullptr : sender;
}

// A group message from another button: takes its AllowAllUp, and lets go of the latch when both are down. True
// when this button let go.
template <typename Button>
bool AnswerGroup(const TMessage& message, const Button& self, TGroupLatch& latch) {
  const Button* sender = GroupSender(message, self, latch.GroupIndex);
  if (!sender) return false;
  const bool let_go = sender->Latch().Down && latch.Down;
  if (let_go) latch.Down = false;
  latch.AllowAllUp = sender->Latch().AllowAllUp;
  return let_go;
}

}  // namespace quorvel
