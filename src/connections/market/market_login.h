// The market login: the step of the login sequence that logs the trader into the market server, the builder of the
// login request, and the status sink that ends the login window when the market is the only server.
#pragma once

#include <mutex>
#include <string>

#include "core/interface_module.h"
#include "core/module_context.h"

namespace quorvel {

class TMarket_Login final : public TModuleObject<IChannelStatusSink, ILoginPacket, ILoginStep, IModuleName> {
 public:
  // Reads "TradeModeLinkMarket" of "Config.ini" in the host's directory once: a change counts from the next start.
  explicit TMarket_Login(TModuleContext& context);

  bool BuildLoginPacket(TSocketPacket& packet) override;
  // The market server has no log-out request.
  bool BuildLogoutPacket(TSocketPacket&) override { return false; }

  bool Execute() override;
  // A failed market login fails the whole pass.
  bool IsNeeded() override { return true; }
  std::string GetLastError() override;

  std::string GetName() override { return "Market.Login"; }

  // The channel may report from any thread; in offline mode it must be the window's.
  void OnStatus(TChannelStatus kind, const std::string& text) override;

  bool TradeModeLinkMarket() const { return trade_mode_link_market_; }

 private:
  ITCPService& Channel() const { return *context_.MarketChannel; }
  TLoginMode LoginMode() const { return context_.Host->GetSystemParams().LoginMode; }
  // Trade-only logins leave the market out unless "Config.ini" links them.
  bool Skipped() const { return !trade_mode_link_market_ && LoginMode() == LM_TRADE_ONLY; }
  void SetLastError(std::string text);

  TModuleContext& context_;
  bool trade_mode_link_market_ = true;
  // Written by the channel's thread and read by the login manager's.
  mutable std::mutex last_error_lock_;
  std::string last_error_;
};

}  // namespace quorvel
