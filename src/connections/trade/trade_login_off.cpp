#include "connections/trade/trade_login_off.h"

#include "base/numbers.h"
#include "formats/trade_bodies.h"
#include "platform/this_module.h"

namespace quorvel {

void TTrade_LoginOff::OnPacket(TSocketPacket& packet) {
  IModuleHost& host = *context_.Host;
  // Already on the way out, the answer to the own log-off included.
  if (context_.ProcessEnding) return;
  // Inside another program, that program decides.
  if (ParseBoolText(host.GetString(std::string(host_value::kInPlugin))).value_or(false)) return;
  const int64_t newest = LoginIdNumber(Trim(packet.BodyView()));
  const int64_t own = LoginIdNumber(host.GetString(std::string(host_value::kLoginID)));
  if (newest <= own) return;

  context_.ProcessEnding = true;
  ShowHostMessage(host, context_.Texts.Text(S_Hint_Login_Remind_Down));
  host.GetMessageHub()->SendCode(HM_LOGOFF, 0, 0);
  context_.ProcessEnd->TerminateApplication();
  context_.ProcessEnd->EndProcess(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ModuleInstance())));
}

}  // namespace quorvel
