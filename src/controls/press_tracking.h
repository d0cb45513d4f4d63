// The press of a push button: a left press (or the Space key) starts it, the pointer may leave the button and come
// back while it is held, and a release over the button is a click. Each button keeps its own look of the states.
#pragma once

#include <optional>

#include "toolkit/control.h"

namespace quorvel {

class TPressTracking {
 public:
  explicit TPressTracking(const TControl& control) : control_(control) {}

  bool Held() const { return held_; }
  void Start() { held_ = true; }
  // Ends the press without asking where the pointer is; whether one was held.
  bool End() {
    const bool held = held_;
    held_ = false;
    return held;
  }
  // Whether the point, in the control's client coordinates, is over it.
  bool Over(int x, int y) const { return control_.ClientRect().Contains({x, y}); }
  // While a press is held: whether the pointer is over the control; nothing otherwise.
  std::optional<bool> Moved(int x, int y) const {
    if (!held_) return std::nullopt;
    return Over(x, y);
  }
  // Ends a held press: whether the pointer was released over the control, which makes a click; nothing when no
  // press was held.
  std::optional<bool> Released(int x, int y) {
    if (!End()) return std::nullopt;
    return Over(x, y);
  }

 private:
  const TControl& control_;
  bool held_ = false;
};

}  // namespace quorvel
