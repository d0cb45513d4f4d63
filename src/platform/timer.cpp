#include "platform/timer.h"

#include <memory>
#include <string>

#include "base/scope_exit.h"
#include "platform/system_error.h"

namespace quorvel {
namespace {

constexpr UINT_PTR kTimerId = 1;

// What the ticks of one timer know of each other. It lives with the window's handler, so that it outlives a timer
// that its own action destroys.
struct TTicks {
  bool running = false;
  bool failing = false;
  std::string failure;
};

// A tick that comes while the last one's action or the report of its failure still runs (a box or a modal window
// turns the messages) is skipped. A failure is reported once: the ticks that fail the same way after it are quiet
// until one goes well.
void Tick(TTicks& ticks, const std::function<void()>& action) {
  if (ticks.running) return;
  ticks.running = true;
  const ScopeExit done([&ticks] { ticks.running = false; });
  try {
    action();
    ticks.failing = false;
  } catch (...) {
    std::string text = CurrentExceptionText();
    if (ticks.failing && text == ticks.failure) return;
    ticks.failing = true;
    ticks.failure = std::move(text);
    ReportCurrentException();
  }
}

}  // namespace

Timer::Timer(std::function<void()> on_tick)
    : window_([this, on_tick = std::move(on_tick), ticks = std::make_shared<TTicks>()](TMessage& message) {
        // A tick can still be in the queue after the timer was stopped.
        if (message.Msg == WM_TIMER && running_) Tick(*ticks, on_tick);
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
