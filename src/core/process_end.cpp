#include "core/process_end.h"

#include "platform/win32.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

class TSystemProcessEnd final : public IProcessEnd {
 public:
  // The application is the host's once the module has adopted it, and it decides how it ends.
  void TerminateApplication() override { Terminate(); }
  void EndProcess(uint32_t exit_code) override { ExitProcess(exit_code); }
};

}  // namespace

IProcessEnd& SystemProcessEnd() {
  static TSystemProcessEnd process_end;
  return process_end;
}

}  // namespace quorvel
