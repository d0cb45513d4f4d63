// A parent program for the login window's exit: a window that prints its handle, then one line for every
// WM_COPYDATA it receives: "copydata", the identifier and the bytes, both in hexadecimal. It runs until it is ended.
#include <cstdio>
#include <string>

#include "base/numbers.h"
#include "platform/win32.h"

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    const std::string bytes(static_cast<const char*>(data->lpData), data->cbData);
    std::printf("copydata %lx %lu %s\n", static_cast<unsigned long>(data->dwData), static_cast<unsigned long>(wparam),
                quorvel::ToHex(bytes).c_str());
    std::fflush(stdout);
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"QuorvelParentProbe";
  RegisterClassW(&window_class);
  const HWND window = CreateWindowW(L"QuorvelParentProbe", L"parent", 0, 0, 0, 10, 10, nullptr, nullptr,
                                    window_class.hInstance, nullptr);
  std::printf("window %lu\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
