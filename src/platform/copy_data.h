// Sends a text to a window of another program.
#pragma once

#include <string>

#include "platform/win32.h"

namespace quorvel {

// Sends WM_COPYDATA with the bytes and a terminating zero, and returns the window's answer; 0 without a window.
LRESULT SendCopyData(HWND window, const std::string& data, WPARAM wparam);

}  // namespace quorvel
