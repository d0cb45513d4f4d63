#include "core/background_job.h"

#include <exception>
#include <memory>

#include "platform/system_error.h"
#include "platform/unique_handle.h"
#include "platform/worker_thread.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

constexpr DWORD kWaitStepMs = 50;

// What the job and its waiter share; the last of them to let go frees it.
struct TJobState {
  std::function<void(const std::atomic<bool>&)> Job;
  std::atomic<bool> Stop = false;
  std::exception_ptr Failure;
  UniqueKernelHandle Done;
};

}  // namespace

bool RunWhileAnswering(std::function<void(const std::atomic<bool>& stop)> job) {
  auto state = std::make_shared<TJobState>();
  state->Job = std::move(job);
  state->Done = UniqueKernelHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!state->Done) ThrowSystemError("CreateEvent");
  StartWorkerThread([state] {
    try {
      state->Job(state->Stop);
    } catch (...) {
      state->Failure = std::current_exception();
    }
    SetEvent(state->Done.Get());
  });
  for (;;) {
    const DWORD result = WaitForSingleObject(state->Done.Get(), kWaitStepMs);
    if (result == WAIT_OBJECT_0) break;
    if (result != WAIT_TIMEOUT) ThrowSystemError("WaitForSingleObject");
    if (Terminated()) {
      state->Stop = true;
      return false;
    }
    ProcessMessages();
  }
  if (state->Failure) std::rethrow_exception(state->Failure);
  return true;
}

}  // namespace quorvel
