#include "core/login_manage.h"

#include "base/text.h"
#include "platform/message_pump.h"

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
  for (TInterfaceModule* module : host.GetModuleList()) {
    ILoginStep* step = module->As<ILoginStep>();
    if (step == nullptr) {
      ProcessPendingMessages();
      continue;
    }
    if (IModuleName* name = module->As<IModuleName>(); name != nullptr && SameText(name->GetName(), skip_name)) {
      continue;
    }
    const bool ok = step->Execute();
    if (!ok && step->IsNeeded()) {
      host.CloseWaiting(true);
      ShowHostError(host, step->GetLastError());
      return {.Failed = true};
    }
    // A step without a reason of its own has nothing to tell: in the offline mode the trade step ends with the
    // market's failure, which the market step shows next.
    if (const std::string error = ok ? std::string() : step->GetLastError(); !IsBlankText(error)) {
      ShowHostNotice(host, error, 1);
    }
    if (context_.LoginWindow.ExitRequested()) return {.Exited = true, .Result = ok};
    ProcessPendingMessages();
  }
  return {};
}

}  // namespace quorvel
