#include "host/message_pump.h"

#include "platform/message_pump.h"

namespace quorvel {

bool PumpUntil(const std::function<bool()>& done, uint32_t timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    // What is queued comes first: a quit request that an inner loop put back would not wake the wait below.
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
      if (!DispatchThreadMessage(message)) return false;
      if (done()) return true;
    }
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

}  // namespace quorvel
