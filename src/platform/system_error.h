// Win32 failures as exceptions, and texts for the debugger.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32.h"

namespace quorvel {

// The cause in words for the common causes of failed file operations; otherwise the system's own description with the
// code, or "系统错误N" where the system has none.
std::string SystemErrorText(DWORD code);

// Throws an Error that says what failed and why.
[[noreturn]] void ThrowSystemError(std::string_view action, DWORD code = ::GetLastError());

void WriteDebugText(std::string_view text);

}  // namespace quorvel
