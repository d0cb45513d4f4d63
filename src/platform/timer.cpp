#include "platform/timer.h"

#include "platform/system_error.h"

namespace quorvel {
namespace {

constexpr UINT_PTR kTimerId = 1;

}  // namespace

Timer::Timer(std::function<void()> on_tick)
    : window_([this, on_tick = std::move(on_tick)](TMessage& message) {
        // A tick can still be in the queue after the timer was stopped.
        if (message.Msg == WM_TIMER && running_) on_tick();
      }) {}

void Timer::Start(uint32_t interval_ms) {
  if (!SetTimer(window_.Handle(), kTimerId, interval_ms, nullptr)) ThrowSystemError("SetTimer");
  running_ = true;
}

void Timer::Stop() {
  KillTimer(window_.Handle(), kTimerId);
  running_ = false;
}

}  // namespace quorvel
