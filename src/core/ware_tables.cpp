/*
 * Reads the listed files of a data directory on a worker thread and hands out the finished tables
 * as a shared pointer. The worker and the holder meet only in the shared state, under its mutex,
 * while the files are read outside the lock. A caller either starts a load and goes on, or waits
 * for the idle event and then takes the current tables.
 */
#include "core/ware_tables.h"

#include "platform/message_window.h"
#include "platform/system_error.h"
#include "platform/unique_handle.h"
#include "platform/worker_thread.h"
#include "toolkit/message_loop.h"

namespace quorvel {

// What the worker of a load and the holder share, so that a load outlives a holder that goes first.
struct TWareTables::TShared {
  std::mutex Mutex;
  TTables Current;
  // Why the last load refused the list, until the log has it.
  std::string Refusal;
  // Set while no load runs.
  UniqueKernelHandle Idle{CreateEventW(nullptr, TRUE, TRUE, nullptr)};
  bool Loading = false;
};

TWareTables::TWareTables() : shared_(std::make_shared<TShared>()) {
  if (!shared_->Idle) ThrowSystemError("CreateEvent");
}

TWareTables::TTables TWareTables::Current(IModuleHost& host) {
  std::string refusal;
  TTables tables;
  {
    const std::scoped_lock lock(shared_->Mutex);
    refusal = std::exchange(shared_->Refusal, {});
    tables = shared_->Current;
  }
  // Written after the lock is released, so a slow log cannot hold up a worker that is finishing.
  if (!refusal.empty()) host.WriteLog(refusal);
  return tables;
}

void TWareTables::Publish(TTables tables) {
  const std::scoped_lock lock(shared_->Mutex);
  shared_->Current = std::move(tables);
}

void TWareTables::StartLoad(const std::filesystem::path& dir) {
  {
    const std::scoped_lock lock(shared_->Mutex);
    if (shared_->Loading) return;
    shared_->Loading = true;
    ResetEvent(shared_->Idle.Get());
  }
  const auto finish = [](TShared& shared, TTables tables, std::string refusal) {
    const std::scoped_lock lock(shared.Mutex);
    // A failed load brings null tables, which leaves those of the load before in place.
    if (tables) shared.Current = std::move(tables);
    if (!refusal.empty()) shared.Refusal = std::move(refusal);
    shared.Loading = false;
    SetEvent(shared.Idle.Get());
  };
  try {
    StartWorkerThread([shared = shared_, dir, finish] {
      TTables tables;
      std::string refusal;
      try {
        auto loaded = std::make_shared<TDataResourceManager>(WriteDebugText);
        loaded->LoadListed(dir, ReadFileList(dir / "FileList.ini"));
        tables = std::move(loaded);
      } catch (...) {
        refusal = CurrentExceptionText();
      }
      finish(*shared, std::move(tables), std::move(refusal));
    });
  } catch (...) {
    // No worker runs that could end the load. Without this the event would stay reset, a waiter
    // would hang and each later StartLoad would return at once.
    finish(*shared_, nullptr, {});
    throw;
  }
}

TWareTables::TTables TWareTables::LoadWhileAnswering(IModuleHost& host, const std::filesystem::path& dir) {
  StartLoad(dir);
  // The timeout bounds the wait, so messages are handled about every 50 ms while the load runs.
  while (WaitForSingleObject(shared_->Idle.Get(), 50) == WAIT_TIMEOUT) {
    if (Terminated()) return nullptr;
    ProcessMessages();
  }
  return Current(host);
}

TWareTables::TTables TWareTables::LoadAndWait(IModuleHost& host, const std::filesystem::path& dir) {
  StartLoad(dir);
  WaitForSingleObject(shared_->Idle.Get(), INFINITE);
  return Current(host);
}

}  // namespace quorvel
