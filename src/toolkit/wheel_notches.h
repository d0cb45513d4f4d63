// The wheel's turns of one control, counted in the notches that its steps go by.
#pragma once

#include "platform/win32.h"

namespace quorvel {

// The wheel's turns added up to whole notches of WHEEL_DELTA: a smooth wheel or a touch pad reports parts of a
// notch, a quick turn several notches at once.
class TWheelNotches {
 public:
  // The whole notches that the turn completes, positive away from the user; the part left over waits for the
  // next turn.
  int Add(int delta) {
    rest_ += delta;
    const int notches = rest_ / WHEEL_DELTA;
    rest_ -= notches * WHEEL_DELTA;
    return notches;
  }

 private:
  int rest_ = 0;
};

}  // namespace quorvel
