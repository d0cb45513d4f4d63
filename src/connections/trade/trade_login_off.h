// Ends the process when the trade server reports a newer login of the same account elsewhere.
#pragma once

#include "core/interface_module.h"
#include "core/module_context.h"

namespace quorvel {

class TTrade_LoginOff final : public TModuleObject<IPacketReceiver> {
 public:
  explicit TTrade_LoginOff(TModuleContext& context) : context_(context) {}

  // A log-off answer or a login report whose login id is greater than the own one.
  void OnPacket(TSocketPacket& packet) override;

 private:
  TModuleContext& context_;
};

}  // namespace quorvel
