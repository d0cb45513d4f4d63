// The trade server login, and what the trade server says afterwards. As a login step it shows the login window; as
// the channel's login-packet source it builds the login and log-off requests; as a receiver it takes the login reply,
// the trading sections, the firm record, notices and fill notices.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "base/delimited_text.h"
#include "base/notifier.h"
#include "connections/trade/trade_popups.h"
#include "core/interface_module.h"
#include "core/module_context.h"
#include "formats/trade_bodies.h"

namespace quorvel {

class TTrade_Login final
    : public TModuleObject<IChannelStatusSink, IPacketReceiver, ILoginPacket, ILoginStep, IModuleName> {
 public:
  // Publishes the login record and reads the host's "Config.ini".
  explicit TTrade_Login(TModuleContext& context);

  // Null until the windows layer supplies them; notices are then not shown.
  void SetPopups(ITradePopups* popups) { popups_ = popups; }
  // The module's message-text file; by default the library's own name with ".dat".
  void SetMessageFile(std::filesystem::path file) { message_file_ = std::move(file); }

  bool Execute() override;
  bool IsNeeded() override;
  std::string GetLastError() override { return last_error_; }

  bool BuildLoginPacket(TSocketPacket& packet) override;
  bool BuildLogoutPacket(TSocketPacket& packet) override;

  void OnPacket(TSocketPacket& packet) override;
  void OnStatus(TChannelStatus kind, const std::string& text) override;

  std::string GetName() override { return "Trade.Login"; }

  // The text of the code in the message-text file, or the default.
  std::string GetMessageText(const std::string& code, const std::string& fallback) const;

  // The records that the host reads in place.
  const std::array<char, TTradeLoginReply::kSize>& LoginRecord() const { return reply_; }
  const std::array<char, firm_info::kSize>& FirmRecord() const { return firm_; }
  // Told after each firm-information reply, accepted or refused, once the record holds what it said.
  TNotifier& FirmInfoReplies() { return firm_info_replies_; }

 protected:
  void OnCommand(TMessage& message) override;

 private:
  IModuleHost& Host() const { return *context_.Host; }
  ITCPService& Channel() const { return *context_.TradeChannel; }
  const std::string& ServerName() const;
  bool IsOffline() const;
  TTradeCredentials Credentials() const;

  void OnLoginReply(TSocketPacket& packet);
  void PublishLoginValues();
  void ShowLastLogin();
  void OnSections(TSocketPacket& packet);
  void OnFirmInfo(TSocketPacket& packet);
  void OnNotice(TSocketPacket& packet);
  void OnFillNotice(TSocketPacket& packet);
  void SendQuery(uint16_t packet_type);
  void SendLogoff();

  TModuleContext& context_;
  ITradePopups* popups_ = nullptr;
  std::filesystem::path message_file_;
  std::string adapter_address_;
  std::array<char, TTradeLoginReply::kSize> reply_;
  std::array<char, firm_info::kSize> firm_{};
  TNotifier firm_info_replies_;
  std::array<char, notice_record::kSize> notice_;
  std::string last_error_;
  // Status reports count only while a login of this object runs or has run.
  bool status_sink_ = false;
  std::string check_list_;
  bool show_contract_message_ = true;
  TAnalyzeFormatString fill_parser_{kFillFieldSeparator, kFillRecordSeparator};
};

}  // namespace quorvel
