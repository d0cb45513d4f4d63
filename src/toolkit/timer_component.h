// The timer as a component that a window owns: it ticks through the message loop while it is enabled.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/timer.h"
#include "toolkit/component.h"

namespace quorvel {

class TTimer : public TComponent {
  QUORVEL_CLASS(TTimer, TComponent)

 public:
  explicit TTimer(TComponent* owner);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return interval_; }
  // A new interval restarts the count of a running timer.
  void SetInterval(uint32_t interval_ms);

  // The handler may disable, restart or free the timer.
  std::function<void(TComponent& sender)> OnTimer;

 protected:
  void Loaded() override { Update(); }

 private:
  void Update();

  Timer timer_;
  bool enabled_ = true;
  uint32_t interval_ = 1000;
};

}  // namespace quorvel
