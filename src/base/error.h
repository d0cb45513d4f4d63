// The exception that this system throws.
#pragma once

#include <stdexcept>

namespace quorvel {

// Its message is a GBK text that is fit to show to the trader.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvel
