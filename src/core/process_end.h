// How the module ends the host's process, which it does when the trader may not go on. Tests put an observer in the
// place of the real one.
#pragma once

#include <cstdint>

namespace quorvel {

class IProcessEnd {
 public:
  virtual ~IProcessEnd() = default;
  // Asks the application to leave its message loop.
  virtual void TerminateApplication() = 0;
  // Ends the process at once. The real one does not return; callers return right after it all the same.
  virtual void EndProcess(uint32_t exit_code) = 0;
};

// Ends the process of the system.
IProcessEnd& SystemProcessEnd();

}  // namespace quorvel
