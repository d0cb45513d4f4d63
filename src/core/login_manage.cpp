#include "core/login_manage.h"

#include "base/text.h"
#include "toolkit/message_loop.h"

namespace quorvel {

bool TLoginManage::LoginAll(std::string_view skip_name) {
  IModuleHost& host = *context_.Host;
  for (;;) {
    Pass pass;
    try {
      pass = RunPass(skip_name);
    } catch (...) {
      host.CloseWaiting(true);
      throw;
    }
    host.CloseWaiting(true);
    if (pass.Ending) {
      // No window of the sequence outlives it, as after a success.
      context_.LoginWindow.Free();
      return false;
    }
    if (pass.Exited) return pass.Result;
    if (!pass.Failed) break;
  }
  // A step may leave the window open, as the market step does when the trader works offline.
  context_.LoginWindow.Free();
  context_.MessageHub->PostCode(HM_LOGIN_DONE, 0, 0);
  return true;
}

TLoginManage::Pass TLoginManage::RunPass(std::string_view skip_name) {
  IModuleHost& host = *context_.Host;
  // Once the application is terminating, a step's failure is only the end of its wait: no reason to show, and no pass
  // to start again, for a trader who has closed the program.
  constexpr Pass kEnding{.Ending = true};
  if (Terminated()) return kEnding;
  for (TInterfaceModule* module : host.GetModuleList()) {
    ILoginStep* step = module->As<ILoginStep>();
    if (step == nullptr) {
      ProcessMessages();
      if (Terminated()) return kEnding;
      continue;
    }
    if (IModuleName* name = module->As<IModuleName>(); name != nullptr && SameText(name->GetName(), skip_name)) {
      continue;
    }
    const bool ok = step->Execute();
    if (Terminated()) return kEnding;
    // A step that gives no reason of its own has nothing to tell, needed or not: in the offline mode the trade step
    // ends with the market's failure, which the market step shows next.
    const std::string error = ok ? std::string() : step->GetLastError();
    if (!ok && step->IsNeeded()) {
      host.CloseWaiting(true);
      if (!IsBlankText(error)) ShowHostError(host, error);
      return {.Failed = true};
    }
    if (!IsBlankText(error)) ShowHostNotice(host, error, 1);
    if (context_.LoginWindow.ExitRequested()) return {.Exited = true, .Result = ok};
    ProcessMessages();
    if (Terminated()) return kEnding;
  }
  return {};
}

}  // namespace quorvel
