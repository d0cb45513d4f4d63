// The one owner of Win32 handles: move-only, and closes its handle when it goes.
#pragma once

#include <utility>

#include "platform/win32.h"

namespace quorvel {

// `Handle{}` means none; a handle that has another value for that is tested before it is given to an owner.
template <typename Handle, auto Close>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }

  void Reset(Handle handle = Handle{}) {
    if (const Handle old = std::exchange(handle_, handle); old != Handle{}) Close(old);
  }
  Handle Release() { return std::exchange(handle_, Handle{}); }
  // For a function that hands a new handle back through a pointer.
  Handle* Put() {
    Reset();
    return &handle_;
  }

 private:
  Handle handle_{};
};

using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle>;
using UniqueLibrary = UniqueHandle<HMODULE, FreeLibrary>;
using UniqueWindow = UniqueHandle<HWND, DestroyWindow>;

// An exported function of a library as a pointer of the given type, or null.
template <typename Function>
Function FindExport(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace quorvel
