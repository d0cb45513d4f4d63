#include "module/startup.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "base/error.h"
#include "connections/files/file_filter.h"
#include "connections/files/report.h"
#include "connections/files/ware_info.h"
#include "connections/market/market_common.h"
#include "connections/market/market_jj.h"
#include "connections/market/market_login.h"
#include "connections/market/market_packet_filter.h"
#include "connections/news/system_news.h"
#include "connections/trade/trade_login.h"
#include "connections/trade/trade_login_off.h"
#include "connections/trade/trade_packet_filter.h"
#include "core/login_manage.h"
#include "core/module_context.h"
#include "core/packet_size.h"
#include "formats/packet_types.h"
#include "platform/this_module.h"
#include "toolkit/application.h"
#include "toolkit/message_loop.h"
#include "toolkit/screen.h"
#include "windows/agreement/agreement_window.h"
#include "windows/firm_info/firm_info_window.h"
#include "windows/news_view/news_view.h"
#include "windows/notice/popup_notices.h"
#include "windows/soft_keyboard/soft_keyboard.h"
#include "windows/speed_test/speed_test_window.h"
#include "windows/trade_login/trade_login_form.h"

namespace quorvel {
namespace {

// The module objects of one start-up, made once the context is complete, in the order of their members: trade, the
// login manager, market, files and news. Each may take the context in its member initialiser.
struct TModuleObjects {
  explicit TModuleObjects(TModuleContext& context) : Context(context) {}

  TModuleContext& Context;
  // Before the trade objects, which open notices through it.
  TPopupNotices Popups{*Context.Host};
  TTrade_PacketSize TradePacketSize;
  TTrade_Login TradeLogin{Context};
  TTrade_LoginOff TradeLoginOff{Context};
  TTrade_OnLine TradeOnLine;
  TTrade_PacketFilter TradePacketFilter{*Context.Host, Context.Settings.PacketKey};
  TLoginManage LoginManage{Context};
  TMarket_PacketSize MarketPacketSize;
  TMarket_Login MarketLogin{Context};
  TMarket_OnLine MarketOnLine;
  TMarket_PacketFilter MarketPacketFilter{*Context.Host};
  TMarket_Common MarketCommon{Context};
  TMarket_JJ MarketJJ{Context};
  TFTP_PacketSize FtpPacketSize;
  TFTP_PacketFilter FtpPacketFilter{Context};
  TFTP_WareInfo FtpWareInfo{Context};
  TFTP_Report FtpReport{Context};
  TSystem_News SystemNews{Context, [this](TSystem_News& news) { return MakeNewsView(news, *Context.Host); }};
};

struct TModuleInstance {
  TModuleContext Context;
  std::unique_ptr<TModuleObjects> Objects;
};

std::vector<std::unique_ptr<TModuleInstance>>& Instances() {
  static std::vector<std::unique_ptr<TModuleInstance>> instances;
  return instances;
}

TApplication* own_application = nullptr;
TScreen* own_screen = nullptr;

// The login window's maker, with the windows that it opens.
void InstallLoginWindow(TModuleContext& context) {
  context.LoginWindow.SetMaker([&context] {
    // The window logs in by itself at most once in the life of the process.
    static bool auto_login_pending = true;
    TLoginWindowServices services;
    services.ShowAgreement = [&context](const std::string& caption) { return ShowAgreement(*context.Host, caption); };
    services.ShowSoftKeyboard = [&context](TWinControl& field) {
      ShowSoftKeyboard(field, context.Host->GetSkinColors());
    };
    services.ShowSpeedTest = [&context] { ShowSpeedTest(*context.Host); };
    return std::make_unique<TTradeLoginWindow>(context, auto_login_pending, std::move(services));
  });
}

void AttachAll(ITCPService& channel, std::initializer_list<TInterfaceModule*> modules) {
  for (TInterfaceModule* module : modules) channel.AttachModule(*module);
}

void ConnectToHost(IModuleHost& host, TModuleContext& context) {
  if (TApplication* application = host.GetApplication()) SetApplication(*application);
  if (TScreen* screen = host.GetScreen()) SetScreen(*screen);
  // What a handler of the module's windows throws is shown by the application, which is now the host's.
  InstallExceptionDisplay();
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
}

}  // namespace

void StartModule(IModuleHost& host) {
  TModuleInstance& instance = *Instances().emplace_back(std::make_unique<TModuleInstance>());
  TModuleContext& context = instance.Context;
  ConnectToHost(host, context);
  InstallLoginWindow(context);
  instance.Objects = std::make_unique<TModuleObjects>(context);
  TModuleObjects& m = *instance.Objects;
  m.TradeLogin.SetPopups(&m.Popups);

  // The windows of the objects that handle host codes are made here, so that this thread handles those codes. Then
  // the objects are registered with the host, which lists them in that order: the login sequence follows it.

  context.MessageHub->RegisterWindow(m.TradeLogin.GetHandle(), {HM_LOGIN_DONE, HM_LOGOFF});
  context.MessageHub->RegisterWindow(m.MarketLogin.GetHandle(), {HM_LOGIN_DONE});
  context.MessageHub->RegisterWindow(m.FtpReport.GetHandle(), {HM_LOGIN_DONE});
  context.MessageHub->RegisterWindow(m.SystemNews.GetHandle(), {HM_LOGIN_DONE});
  context.MessageHub->RegisterWindow(m.MarketJJ.GetHandle(), {HM_JJ_REQUEST});
  host.RegisterModule(m.LoginManage);
  host.RegisterModule(m.TradeLogin);
  host.RegisterModule(m.MarketLogin);
  host.RegisterModule(m.FtpWareInfo);
  host.RegisterModule(m.MarketCommon);
  host.RegisterModule(m.MarketJJ);
  host.RegisterModule(m.FtpReport);
  host.RegisterModule(m.SystemNews);
  host.RegisterFormClass(std::string(kFirmInfoFormName), FirmInfoFormClass(host, m.TradeLogin.FirmInfoReplies()));

  // "Trade": its subscriptions come before the attachments.
  ITCPService& trade = *context.TradeChannel;
  trade.Subscribe(m.TradeLogin,
                  {PT_TRADE_LOGIN, PT_TRADE_SECTIONS, PT_TRADE_FIRM_INFO, PT_TRADE_NOTICE, PT_TRADE_FILL_NOTICE});
  trade.Subscribe(m.TradeLoginOff, {PT_TRADE_LOGOUT, PT_TRADE_LOGIN_NOTIFY});
  AttachAll(trade, {&m.TradePacketSize, &m.TradeLogin, &m.TradeLoginOff, &m.TradeOnLine, &m.TradePacketFilter});
  // "Market": the attachments come before the subscriptions.
  ITCPService& market = *context.MarketChannel;
  AttachAll(market, {&m.MarketPacketSize, &m.MarketLogin, &m.MarketOnLine, &m.MarketPacketFilter, &m.MarketCommon,
                     &m.MarketJJ});
  market.Subscribe(m.MarketCommon, {PT_MARKET_LOGIN, PT_MARKET_STATE, PT_MARKET_UNUSED});
  market.Subscribe(m.MarketJJ, {PT_JJ_WARE, PT_JJ_QUOTE, PT_JJ_STATE, PT_JJ_EXTRA, PT_JJ_WARE_FLAG});
  // The file channels share their packet-size and filter objects.
  AttachAll(*context.WareParamChannel, {&m.FtpPacketSize, &m.FtpPacketFilter, &m.FtpWareInfo});
  context.WareParamChannel->Subscribe(m.FtpWareInfo, {PT_FILE_UPDATE});
  AttachAll(*context.ReportChannel, {&m.FtpPacketSize, &m.FtpPacketFilter, &m.FtpReport});
  context.ReportChannel->Subscribe(m.FtpReport, {PT_REPORT});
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
