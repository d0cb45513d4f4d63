#include "controls/button_group.h"

#include "base/encoding.h"

namespace quorvel {

wchar_t CaptionAccelerator(const std::string& caption) {
  const std::wstring wide = ToWide(caption);
  for (size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] != L'&') continue;
    if (wide[i + 1] != L'&') return wide[i + 1];
    ++i;
  }
  return 0;
}

void BroadcastGroup(TControl& sender, UINT message, int group) {
  TWinControl* parent = sender.Parent();
  if (!parent) return;
  TMessage broadcast{message, static_cast<WPARAM>(group), reinterpret_cast<LPARAM>(&sender)};
  parent->Broadcast(broadcast);
}

}  // namespace quorvel
