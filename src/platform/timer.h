// A timer that ticks through the message loop of the thread that made it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/message_window.h"

namespace quorvel {

class Timer {
 public:
  // The action may stop, restart or destroy the timer. What it throws is reported (message_window.h) once for a run
  // of ticks that fail alike, and no tick runs while the last one's action or report is still under way.
  explicit Timer(std::function<void()> on_tick);

  // Ticks every `interval_ms` from now on, also when it was running before.
  void Start(uint32_t interval_ms);
  void Stop();
  bool IsRunning() const { return running_; }

 private:
  MessageWindow window_;
  bool running_ = false;
};

}  // namespace quorvel
