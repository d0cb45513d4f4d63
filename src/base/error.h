// The exception that this system throws.
#pragma once

#include <stdexcept>

namespace quorvel {

// Its message is a GBK text that is fit to show to the trader.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Input that goes past one of the written bounds of what a server may send. It is refused as a malformed packet is,
// but the connection stays: the receiver tells it once in the host's log and goes on with the next packet.
class InputRefused : public Error {
 public:
  using Error::Error;
};

}  // namespace quorvel
