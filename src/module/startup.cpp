#include "module/startup.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "base/error.h"
#include "connections/trade/trade_login.h"
#include "connections/trade/trade_login_off.h"
#include "connections/trade/trade_packet_filter.h"
#include "core/login_manage.h"
#include "core/module_context.h"
#include "core/packet_size.h"
#include "formats/packet_types.h"
#include "platform/this_module.h"
#include "toolkit/application.h"
#include "toolkit/screen.h"

namespace quorvel {
namespace {

TModuleContext ConnectToHost(IModuleHost& host);

// The context and the module objects of one start-up, in the order they are created; the context is filled first.
struct TModuleInstance {
  explicit TModuleInstance(IModuleHost& host) : Context(ConnectToHost(host)) {}

  TModuleContext Context;
  TTrade_PacketSize TradePacketSize;
  TTrade_Login TradeLogin{Context};
  TTrade_LoginOff TradeLoginOff{Context};
  TTrade_OnLine TradeOnLine;
  TTrade_PacketFilter TradePacketFilter{*Context.Host, Context.Settings.PacketKey};
  TLoginManage LoginManage{Context};
  TMarket_PacketSize MarketPacketSize;
  TMarket_OnLine MarketOnLine;
  TFTP_PacketSize FtpPacketSize;
};

std::vector<std::unique_ptr<TModuleInstance>>& Instances() {
  static std::vector<std::unique_ptr<TModuleInstance>> instances;
  return instances;
}

TApplication* own_application = nullptr;
TScreen* own_screen = nullptr;

void AttachAll(ITCPService& channel, std::initializer_list<TInterfaceModule*> modules) {
  for (TInterfaceModule* module : modules) channel.AttachModule(*module);
}

TModuleContext ConnectToHost(IModuleHost& host) {
  TModuleContext context;
  if (TApplication* application = host.GetApplication()) SetApplication(*application);
  if (TScreen* screen = host.GetScreen()) SetScreen(*screen);
  context.Host = &host;
  context.Texts.Load(host.GetAppPath());
  context.Settings = TModuleSettings::Load(GetModuleIniPath());
  // Dates are always "YYYY-MM-DD" and times "HH:MM:SS" here (base/date_time.h), whatever the system's locale.

  context.SkinColors = host.GetSkinColors();
  context.MessageHub = host.GetMessageHub();
  context.ActionListHost = host.GetActionListHost();
  context.TradeChannel = host.GetTCPService(std::string(channel_name::kTrade));
  context.MarketChannel = host.GetTCPService(std::string(channel_name::kMarket));
  context.ReportChannel = host.GetTCPService(std::string(channel_name::kReport));
  context.WareParamChannel = host.GetTCPService(std::string(channel_name::kWareParam));
  if (!context.TradeChannel || !context.MarketChannel || !context.ReportChannel || !context.WareParamChannel) {
    throw Error("主程序缺少通讯通道");
  }
  return context;
}

}  // namespace

void StartModule(IModuleHost& host) {
  auto instance = std::make_unique<TModuleInstance>(host);
  TModuleInstance& m = *instance;
  Instances().push_back(std::move(instance));

  IMessageHub& hub = *m.Context.MessageHub;
  hub.RegisterWindow(m.TradeLogin.GetHandle(), {HM_LOGIN_DONE, HM_LOGOFF});

  // The host lists the objects in registration order, which is the order of the login sequence.
  host.RegisterModule(m.LoginManage);
  host.RegisterModule(m.TradeLogin);

  // "Trade": its subscriptions come before the attachments.
  ITCPService& trade = *m.Context.TradeChannel;
  trade.Subscribe(m.TradeLogin,
                  {PT_TRADE_LOGIN, PT_TRADE_SECTIONS, PT_TRADE_FIRM_INFO, PT_TRADE_NOTICE, PT_TRADE_FILL_NOTICE});
  trade.Subscribe(m.TradeLoginOff, {PT_TRADE_LOGOUT, PT_TRADE_LOGIN_NOTIFY});
  AttachAll(trade, {&m.TradePacketSize, &m.TradeLogin, &m.TradeLoginOff, &m.TradeOnLine, &m.TradePacketFilter});
  // "Market": the attachments come before the subscriptions.
  AttachAll(*m.Context.MarketChannel, {&m.MarketPacketSize, &m.MarketOnLine});
  // The file channels share their packet-size and filter objects.
  AttachAll(*m.Context.WareParamChannel, {&m.FtpPacketSize});
  AttachAll(*m.Context.ReportChannel, {&m.FtpPacketSize});
}

void RecordOwnObjects() {
  own_application = &Application();
  own_screen = &Screen();
}

void RestoreOwnObjects() {
  if (own_application) SetApplication(*own_application);
  if (own_screen) SetScreen(*own_screen);
}

}  // namespace quorvel
