#include "connections/trade/trade_login.h"

#include <algorithm>
#include <cstring>

#include "base/date_time.h"
#include "base/ini_file.h"
#include "base/scope_exit.h"
#include "connections/trade/trade_message_text.h"
#include "formats/packet_types.h"
#include "platform/adapter_address.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

constexpr std::string_view kBranchMessageCode = "m1001";
constexpr std::string_view kBranchMessage =
    "您登录的交易客户端,不是您所属的分公司客户端,请下载正确的交易客户端进行登录!";
constexpr std::string_view kNoticeLinkForm = "Kestrom.Message";

// The values that an accepted login gives the host, in the order in which they are set.
struct TLoginValue {
  std::string_view Name;
  Field Source;
};
constexpr TLoginValue kLoginValues[] = {
    {host_value::kFirmID, TTradeLoginReply::kFirmId},        {host_value::kFirmName, TTradeLoginReply::kFirmName},
    {host_value::kIPAddr, TTradeLoginReply::kClientAddress}, {host_value::kLoginID, TTradeLoginReply::kLoginId},
    {host_value::kFirmCtl, TTradeLoginReply::kFirmControl},  {host_value::kTDate, TTradeLoginReply::kTradeDate},
    {host_value::kRandNum, TTradeLoginReply::kRandomNumber}, {host_value::kIsRisk, TTradeLoginReply::kRiskFlag},
};

std::string_view View(const auto& record) {
  return {record.data(), record.size()};
}

// The start of the body over the record; what the body does not reach is zero.
template <size_t Size>
void CopyRecord(std::array<char, Size>& record, std::string_view body) {
  record.fill('\0');
  std::memcpy(record.data(), body.data(), std::min(Size, body.size()));
}

void Publish(IModuleHost& host, std::string_view name, const void* record) {
  TDataInfo data;
  InitDataInfoPointer(data, record);
  host.SetData(std::string(name), data);
}

}  // namespace

TTrade_Login::TTrade_Login(TModuleContext& context)
    : context_(context),
      message_file_(GetModuleFilePath().replace_extension(".dat")),
      adapter_address_(GetAdapterAddress()) {
  reply_.fill(' ');
  notice_.fill(' ');
  Publish(Host(), host_data::kLoginRet, reply_.data());
  const IniFile config(Host().GetAppPath() / "Config.ini");
  check_list_ = config.ReadString("System", "CheckList");
  show_contract_message_ = config.ReadBool("System", "ShowContractMsg", true);
}

const std::string& TTrade_Login::ServerName() const {
  return Channel().GetSettings().ServerName;
}

bool TTrade_Login::IsOffline() const {
  return Host().GetSystemParams().LoginMode == LM_OFFLINE;
}

TTradeCredentials TTrade_Login::Credentials() const {
  return {Host().GetString(std::string(host_value::kTraderID)), Host().GetString(std::string(host_value::kPassword)),
          Host().GetString(std::string(host_value::kHostIdent))};
}

bool TTrade_Login::Execute() {
  Channel().BeginLogin(false);
  if (IsOffline()) {
    Channel().SetEnabled(false);
    return true;
  }
  // Each login has its own reason: what an earlier one left (its success text among them) is no reason for this one
  // to fail, if its window ends without a word from the channel.
  last_error_.clear();
  // The disconnection that this causes is no news to the trader.
  status_sink_ = false;
  if (Channel().IsConnected()) Channel().Disconnect();
  status_sink_ = true;

  TLoginWindowHolder& holder = context_.LoginWindow;
  ILoginWindow& window = holder.Ensure();
  const ScopeExit free([&] { holder.Free(); });
  return window.ShowModal() == kModalOk;
}

bool TTrade_Login::IsNeeded() {
  return !IsOffline();
}

bool TTrade_Login::BuildLoginPacket(TSocketPacket& packet) {
  if (IsOffline() || Host().IsLoginPacketPreset()) return true;
  const std::string body = LoginRequestBody(Credentials(), Host().GetVersion(), adapter_address_);
  packet.Init(body.size(), PT_TRADE_LOGIN);
  std::ranges::copy(body, packet.Body().begin());
  return true;
}

bool TTrade_Login::BuildLogoutPacket(TSocketPacket& packet) {
  if (Host().IsLoginPacketPreset()) return true;
  const std::string body = LogoutRequestBody(Credentials());
  packet.Init(body.size(), PT_TRADE_LOGOUT);
  std::ranges::copy(body, packet.Body().begin());
  return true;
}

void TTrade_Login::OnPacket(TSocketPacket& packet) {
  switch (packet.GetPacketType()) {
    case PT_TRADE_LOGIN:
      OnLoginReply(packet);
      break;
    case PT_TRADE_SECTIONS:
      OnSections(packet);
      break;
    case PT_TRADE_FIRM_INFO:
      OnFirmInfo(packet);
      break;
    case PT_TRADE_NOTICE:
      OnNotice(packet);
      break;
    case PT_TRADE_FILL_NOTICE:
      OnFillNotice(packet);
      break;
    default:
      break;
  }
}

void TTrade_Login::OnLoginReply(TSocketPacket& packet) {
  IModuleHost& host = Host();
  if (!packet.IsResultOK()) {
    reply_.fill('\0');
    Channel().NotifyStatus(CS_LOGIN_FAILED, context_.Texts.Format(S_Wait_LoginServer_UnSucceed,
                                                                  {ServerName(), CutAtNul(packet.BodyView())}));
    return;
  }
  Channel().SetLoggedIn(true);
  Channel().SetLoginTick(GetTickCount());
  CopyRecord(reply_, packet.BodyView());
  const std::string_view reply = View(reply_);

  if (!IsBranchAllowed(check_list_, TTradeLoginReply::kBranchCode.In(reply))) {
    context_.ProcessEnding = true;
    host.ShowMessageBox(GetMessageText(std::string(kBranchMessageCode), std::string(kBranchMessage)));
    host.GetMessageHub()->SendCode(HM_LOGOFF, 0, 0);
    context_.ProcessEnd->EndProcess(0);
    return;
  }

  const std::string_view server_time = TTradeLoginReply::kServerTime.In(reply);
  if (const std::optional<TDateTime> time = ParseDateTimeDigits(server_time)) {
    Channel().SetServerTime(*time);
    host.SetServerTime(*time);
    host.SetTradeDate(Trim(server_time.substr(0, 8)));
  }
  PublishLoginValues();
  TTradeLoginReply::kClientAddress.Write(
      reply_, TTradeLoginReply::kClientAddress.Trimmed(reply) + " " + GetAdapterAddressPlain());

  Channel().NotifyStatus(CS_LOGIN_OK, context_.Texts.Format(S_Wait_LoginServer_Succeed, {ServerName()}));
  if (ICredentialStore* store = host.GetCredentialStore()) {
    store->SetUserID(host.GetString(std::string(host_value::kTraderID)));
    store->SetPassword(host.GetString(std::string(host_value::kPassword)));
  }
  host.GetMessageHub()->SendCode(HM_TRADE_LOGIN_OK, 0, 0);
  ShowLastLogin();
}

void TTrade_Login::PublishLoginValues() {
  IModuleHost& host = Host();
  const std::string_view reply = View(reply_);
  Publish(host, host_data::kLoginRet, reply_.data());
  for (const TLoginValue& value : kLoginValues) host.SetString(std::string(value.Name), value.Source.Trimmed(reply));
  if (SameText(TTradeLoginReply::kTraderIdFlag.Trimmed(reply), "Y")) {
    host.SetString(std::string(host_value::kTraderID), TTradeLoginReply::kFirmId.Trimmed(reply));
  }
}

void TTrade_Login::ShowLastLogin() {
  TSystemParams& params = Host().GetSystemParams();
  const std::string_view reply = View(reply_);
  const std::string address = TTradeLoginReply::kLastAddress.Trimmed(reply);
  if (params.ShowLastLogin == 0 || address.empty()) return;
  params.ShowLastLogin = 0;
  Host().ShowLoginInfo(
      context_.Texts.Format(S_Hint_LastLogin_Info, {address, FormatDateText(TTradeLoginReply::kLastDate.Trimmed(reply)),
                                                    FormatTimeText(TTradeLoginReply::kLastTime.Trimmed(reply))}));
}

void TTrade_Login::OnStatus(TChannelStatus kind, const std::string& text) {
  if (!status_sink_ || kind == CS_NONE) return;
  if (kind == CS_DISCONNECTED) Channel().SetLoggedIn(false);
  last_error_ = text;
  if (kind == CS_TIMEOUT) last_error_ = context_.Texts.Format(S_Hint_ConnectTimeOut, {ServerName()});
  if (kind == CS_CONNECT_FAILED) last_error_ = context_.Texts.Format(S_Hint_ConnectUnSucceed, {ServerName(), text});

  ILoginWindow* window = context_.LoginWindow.Window();
  if (kind == CS_CONNECTED || window == nullptr) return;
  const bool ok = kind == CS_LOGIN_OK;
  Host().SetString(std::string(host_value::kLastError), ok ? std::string() : last_error_);
  window->SetModalResult(ok ? kModalOk : kModalCancel);
}

void TTrade_Login::OnCommand(TMessage& message) {
  if (message.Msg == HM_LOGIN_DONE) {
    SendQuery(PT_TRADE_SECTIONS);
    Channel().SetEnabled(!IsOffline());
    SendQuery(PT_TRADE_FIRM_INFO);
  } else if (message.Msg == HM_LOGOFF) {
    SendLogoff();
  }
}

void TTrade_Login::SendQuery(uint16_t packet_type) {
  const std::string body = QueryRequestBody(Credentials());
  TSocketPacket request(body.size(), packet_type);
  std::ranges::copy(body, request.Body().begin());
  Channel().SendPacket(request);
}

void TTrade_Login::SendLogoff() {
  const std::string body = LogoffRequestBody(Credentials(), Host().GetString(std::string(host_value::kLoginID)));
  TSocketPacket request(body.size(), PT_TRADE_LOGOUT);
  std::ranges::copy(body, request.Body().begin());
  Channel().SendRequest(request, nullptr);
}

void TTrade_Login::OnSections(TSocketPacket& packet) {
  const auto texts = SectionTexts(packet.BodyView());
  for (size_t i = 0; i < kSectionKinds.size(); ++i) {
    Host().SetString(std::string(kSectionKinds[i].ValueName), texts[i]);
  }
}

void TTrade_Login::OnFirmInfo(TSocketPacket& packet) {
  if (!packet.IsResultOK()) {
    // Readers that fetched the record earlier see zeros; nothing is published.
    firm_.fill('\0');
  } else {
    CopyRecord(firm_, packet.BodyView());
    Publish(Host(), host_data::kFirmInfo, firm_.data());
  }
  firm_info_replies_.Notify();
}

void TTrade_Login::OnNotice(TSocketPacket& packet) {
  notice_ = NoticeRecord(packet.BodyView());
  const TTradeNotice notice = ReadNotice(View(notice_));
  if (popups_ == nullptr) return;
  popups_->ShowPopupMessageEx(notice.Text, notice.Title, notice.KeepOpen,
                              [this] { popups_->ShowModuleForm(std::string(kNoticeLinkForm)); });
}

void TTrade_Login::OnFillNotice(TSocketPacket& packet) {
  if (!show_contract_message_) return;
  const TStringList lines = FillNoticeLines(fill_parser_, packet.BodyView());
  if (lines.empty() || popups_ == nullptr) return;
  popups_->ShowPopupMessage(JoinLines(lines));
}

std::string TTrade_Login::GetMessageText(const std::string& code, const std::string& fallback) const {
  return TradeMessageText(message_file_, code, fallback, context_.Settings.XmlKey);
}

}  // namespace quorvel
