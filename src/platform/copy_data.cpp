#include "platform/copy_data.h"

namespace quorvel {

LRESULT SendCopyData(HWND window, const std::string& data, WPARAM wparam, uint32_t timeout_ms) {
  constexpr ULONG_PTR kIdentifier = 0x4F000012;
  if (!window) return 0;
  COPYDATASTRUCT block{kIdentifier, static_cast<DWORD>(data.size() + 1), const_cast<char*>(data.c_str())};
  // The other program is not ours to wait for without end: one that hangs is given up at once, a slow one at the
  // bound.
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_COPYDATA, wparam, reinterpret_cast<LPARAM>(&block), SMTO_ABORTIFHUNG, timeout_ms,
                           &answer)) {
    return 0;
  }
  return static_cast<LRESULT>(answer);
}

}  // namespace quorvel
