// A thread for one job that ends by itself. While it runs it holds the library that its code lies in, so that
// nobody has to wait for it: a window that goes while its job still runs lets the job finish alone, and a host
// that frees the library early does not pull the code from under it.
#pragma once

#include <functional>

#include "platform/unique_handle.h"

namespace quorvel {

// Starts the job at once and gives the thread's handle, to wait on or to drop. Nothing leaves the job: what it
// throws is dropped with it, so a job catches what it must report.
UniqueKernelHandle StartWorkerThread(std::function<void()> job);

}  // namespace quorvel
