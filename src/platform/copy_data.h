// Sends a text to a window of another program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32.h"

namespace quorvel {

// How long a sender waits for the other program's answer.
inline constexpr uint32_t kCopyDataTimeoutMs = 5000;

// Sends WM_COPYDATA with the bytes and a terminating zero, and returns the window's answer; 0 without a window, and
// when the program does not answer in time or hangs.
LRESULT SendCopyData(HWND window, const std::string& data, WPARAM wparam, uint32_t timeout_ms = kCopyDataTimeoutMs);

}  // namespace quorvel
