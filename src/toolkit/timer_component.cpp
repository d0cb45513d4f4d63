/*
 * Runs the underlying timer only while it is enabled, has a nonzero interval and loading is over;
 * the constructor, both setters and Loaded leave that decision to Update.
 */
#include "toolkit/timer_component.h"

namespace quorvel {

TTimer::TTimer(TComponent* owner)
    : TComponent(owner), timer_([this] {
        if (OnTimer) OnTimer(*this);
      }) {
  Update();
}

void TTimer::Update() {
  // Nothing ticks while the window is being built.
  if (enabled_ && interval_ > 0 && !Loading()) {
    timer_.Start(interval_);
  } else {
    timer_.Stop();
  }
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(uint32_t interval_ms) {
  interval_ = interval_ms;
  Update();
}

}  // namespace quorvel
