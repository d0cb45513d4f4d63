#include "platform/worker_thread.h"

#include <memory>

#include "platform/system_error.h"

namespace quorvel {
namespace {

struct TStart {
  std::function<void()> Job;
  HMODULE Library = nullptr;
};

DWORD WINAPI RunJob(void* parameter) {
  HMODULE library = nullptr;
  {
    const std::unique_ptr<TStart> start(static_cast<TStart*>(parameter));
    library = start->Library;
    try {
      start->Job();
    } catch (...) {
      // No exception crosses the thread's end.
    }
  }
  FreeLibraryAndExitThread(library, 0);
}

}  // namespace

UniqueKernelHandle StartWorkerThread(std::function<void()> job) {
  auto start = std::make_unique<TStart>(TStart{std::move(job)});
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunJob),
                          &start->Library)) {
    ThrowSystemError("GetModuleHandleEx");
  }
  UniqueKernelHandle thread(CreateThread(nullptr, 0, &RunJob, start.get(), 0, nullptr));
  if (!thread) {
    const DWORD code = GetLastError();
    FreeLibrary(start->Library);
    ThrowSystemError("CreateThread", code);
  }
  static_cast<void>(start.release());
  return thread;
}

}  // namespace quorvel
