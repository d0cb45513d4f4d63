#include "connections/market/market_login.h"

#include "base/delimited_text.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "core/login_window.h"
#include "formats/packet_types.h"

namespace quorvel {

TMarket_Login::TMarket_Login(TModuleContext& context) : context_(context) {
  const IniFile config(context_.Host->GetAppPath() / "Config.ini");
  trade_mode_link_market_ = config.ReadBool("System", "TradeModeLinkMarket", true);
}

bool TMarket_Login::BuildLoginPacket(TSocketPacket& packet) {
  if (Skipped()) return true;
  packet.Init(0, PT_MARKET_LOGIN);
  std::string user = context_.Settings.AnonymousUserName;
  std::string password = context_.Settings.AnonymousPassword;
  if (const std::string& params = Channel().GetSettings().LoginParams; !params.empty()) {
    const TStringList items = SplitDelimited(params, ';');
    if (auto value = FindValue(items, "UserName")) user = std::move(*value);
    if (auto value = FindValue(items, "Password")) password = std::move(*value);
  }
  // No separator after the password, and no terminator.
  packet.SetBodyText("UserID=" + user + "\x01" + "PassWord=" + password);
  return true;
}

bool TMarket_Login::Execute() {
  ITCPService& channel = Channel();
  IModuleHost& host = *context_.Host;
  channel.BeginLogin(false);
  if (Skipped()) {
    channel.SetEnabled(false);
    return true;
  }
  if (channel.IsLoggedIn()) return true;

  if (LoginMode() == LM_OFFLINE) {
    // The market is the only server: the trader logs in through the login window, whose offline button connects
    // the channel; OnStatus ends its modal loop. The login manager frees the window once the pass is over.
    if (!context_.LoginWindow.Window()) {
      context_.LoginWindow.Ensure();
      host.CloseWaiting(true);
      // The error of the previous pass, shown before the fresh window.
      if (const std::string error = GetLastError(); !IsBlankText(error)) ShowHostError(host, error);
    }
    return context_.LoginWindow.Window()->ShowModal() == kModalOk;
  }

  host.ShowWaiting(context_.Texts.Text(S_Wait_LoginMarket_Hint), -1);
  const bool connected = channel.Connect(true);
  if (!connected) SetLastError(context_.Texts.Format(S_Wait_LoginMarket_Error, {channel.GetLastError()}));
  return connected;
}

std::string TMarket_Login::GetLastError() {
  const std::scoped_lock lock(last_error_lock_);
  return last_error_;
}

void TMarket_Login::SetLastError(std::string text) {
  const std::scoped_lock lock(last_error_lock_);
  last_error_ = std::move(text);
}

void TMarket_Login::OnStatus(TChannelStatus kind, const std::string& text) {
  if (kind == CS_NONE) return;
  ITCPService& channel = Channel();
  if (kind == CS_DISCONNECTED) channel.SetLoggedIn(false);

  const std::string& server = channel.GetSettings().ServerName;
  std::string error = text;
  if (kind == CS_TIMEOUT) error = context_.Texts.Format(S_Hint_ConnectTimeOut, {server});
  if (kind == CS_CONNECT_FAILED) error = context_.Texts.Format(S_Hint_ConnectUnSucceed, {server, text});
  SetLastError(error);

  ILoginWindow* window = context_.LoginWindow.Window();
  if (LoginMode() != LM_OFFLINE || kind == CS_CONNECTED || !window) return;
  const bool logged_in = kind == CS_LOGIN_OK;
  context_.Host->SetString(std::string(host_value::kLastError), logged_in ? std::string() : error);
  window->SetModalResult(logged_in ? kModalOk : kModalCancel);
}

}  // namespace quorvel
