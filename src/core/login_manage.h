// The login sequence: the login step of every registered object that has one, in the host's order, again from the
// start until a pass has no needed step failing. Then every interested object hears HM_LOGIN_DONE.
#pragma once

#include <string>
#include <string_view>

#include "core/interface_module.h"
#include "core/module_context.h"

namespace quorvel {

class TLoginManage final : public TModuleObject<ILoginManager, IModuleName> {
 public:
  explicit TLoginManage(TModuleContext& context) : context_(context) {}

  bool Execute() override { return LoginAll({}); }
  std::string GetLastError() override { return {}; }
  bool CheckLoginKind(const std::string&) override { return true; }
  std::string GetName() override { return "Sys.LoginManage"; }

  // Skips the step of the object with this name. False when the window's exit button ended a failed step, and when
  // the application began to terminate: the sequence then ends at once, without a word and without HM_LOGIN_DONE.
  bool LoginAll(std::string_view skip_name);

 private:
  // One pass over the objects: whether no needed step failed, or the exit button's result when it was pressed, or
  // whether the application began to terminate.
  struct Pass {
    bool Failed = false;
    bool Exited = false;
    bool Result = false;
    bool Ending = false;
  };
  Pass RunPass(std::string_view skip_name);

  TModuleContext& context_;
};

}  // namespace quorvel
