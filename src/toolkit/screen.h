// The screen object: what the windows of the process know of the displays. The library makes one of its own; a
// module that runs inside a host adopts the host's while it is loaded, and puts its own back before it goes.
#pragma once

namespace quorvel {

class TScreen {
 public:
  TScreen() = default;
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;
  virtual ~TScreen() = default;
};

// The current screen object: the library's own until SetScreen replaces it.
TScreen& Screen();
// The object must outlive its time as the current one.
void SetScreen(TScreen& screen);

}  // namespace quorvel
