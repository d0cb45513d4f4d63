// HTTP GET over WinHTTP, bounded as a whole, so that a silent or trickling server cannot hold the caller for long,
// and cut short at once from another thread, so that nobody ever has to wait for a request that is no longer wanted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/unique_handle.h"

namespace quorvel {

struct THttpTimeouts {
  int32_t ResolveMs = 10'000;
  int32_t ConnectMs = 10'000;
  int32_t SendMs = 10'000;
  int32_t ReceiveMs = 15'000;
  // The whole request, from the first byte sent to the last one received: a server that sends a byte now and
  // then is within every other time-out, and still ends here.
  int32_t TotalMs = 30'000;
};

// Ends the requests that watch it, from any thread; once cancelled it stays so.
class THttpCancel {
 public:
  THttpCancel();

  void Cancel() const;
  bool IsCancelled() const;
  HANDLE Event() const { return event_.Get(); }

 private:
  UniqueKernelHandle event_;
};

// The longest body taken: no page or list comes near it, and a server that sends without end within the whole
// time would otherwise fill the memory of the process.
constexpr size_t kHttpMaxBodyBytes = 4 * 1024 * 1024;

// The body of a 2xx answer. Throws an Error for any other status, for a bad address, for network failures, for a
// body longer than `kHttpMaxBodyBytes`, when the whole request takes longer than `TotalMs`, and as soon as `cancel`
// is cancelled.
std::string HttpGet(const std::string& url, const THttpTimeouts& timeouts = {}, const THttpCancel* cancel = nullptr);

}  // namespace quorvel
