// HTTP GET over WinHTTP, with time-outs, so that a silent server cannot hold the caller for long.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

struct THttpTimeouts {
  int32_t ResolveMs = 10'000;
  int32_t ConnectMs = 10'000;
  int32_t SendMs = 10'000;
  int32_t ReceiveMs = 15'000;
};

// The body of a 2xx answer. Throws an Error for any other status, for a bad address and for network failures.
std::string HttpGet(const std::string& url, const THttpTimeouts& timeouts = {});

}  // namespace quorvel
