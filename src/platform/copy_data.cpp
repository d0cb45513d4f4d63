#include "platform/copy_data.h"

namespace quorvel {

LRESULT SendCopyData(HWND window, const std::string& data, WPARAM wparam) {
  constexpr ULONG_PTR kIdentifier = 0x4F000012;
  if (!window) return 0;
  COPYDATASTRUCT block{kIdentifier, static_cast<DWORD>(data.size() + 1), const_cast<char*>(data.c_str())};
  return SendMessageW(window, WM_COPYDATA, wparam, reinterpret_cast<LPARAM>(&block));
}

}  // namespace quorvel
