// The exception that the remote-call runtime and the contract raise for misuse: an index out of range, a refused
// assignment, a class name that is taken.
#pragma once

#include "base/error.h"

namespace quorvel {

class EROException : public Error {
 public:
  using Error::Error;
};

}  // namespace quorvel
