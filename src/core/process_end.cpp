#include "core/process_end.h"

#include "platform/win32.h"

namespace quorvel {
namespace {

class TSystemProcessEnd final : public IProcessEnd {
 public:
  void TerminateApplication() override { PostQuitMessage(0); }
  void EndProcess(uint32_t exit_code) override { ExitProcess(exit_code); }
};

}  // namespace

IProcessEnd& SystemProcessEnd() {
  static TSystemProcessEnd process_end;
  return process_end;
}

}  // namespace quorvel
