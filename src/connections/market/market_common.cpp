#include "connections/market/market_common.h"

#include "base/encoding.h"
#include "formats/packet_types.h"
#include "platform/win32.h"

namespace quorvel {

TMarket_Common::TMarket_Common(TModuleContext& context) : TMarket_Base(context), login_reply_(0, PT_MARKET_LOGIN) {}

void TMarket_Common::OnRequest(IInterface*, uint16_t packet_type) {
  if (packet_type == PT_MARKET_LOGIN) Publish(login_reply_);
}

void TMarket_Common::HandlePacket(TSocketPacket& packet) {
  switch (packet.GetPacketType()) {
    case PT_MARKET_LOGIN:
      HandleLoginReply(packet);
      break;
    case PT_MARKET_STATE:
      HandleStates(packet);
      break;
    default:
      // 0xFFFF is subscribed to and has no use here.
      break;
  }
}

void TMarket_Common::HandleLoginReply(const TSocketPacket& packet) {
  login_reply_.Assign(packet);
  ITCPService& channel = Channel();
  const std::string& server = channel.GetSettings().ServerName;
  if (packet.IsResultOK()) {
    channel.SetLoggedIn(true);
    channel.SetEnabled(true);
    channel.SetLoginTick(GetTickCount());
    Host().GetMessageHub()->SendCode(HM_MARKET_LOGIN_OK, 0, 0);
    channel.NotifyStatus(CS_LOGIN_OK, context_.Texts.Format(S_Wait_LoginServer_Succeed, {server}));
    return;
  }
  // The market server gives its reasons in UTF-8.
  const std::string text = context_.Texts.Format(S_Wait_LoginServer_UnSucceed, {server, FromUtf8(packet.BodyView())});
  Host().WriteLog(text);
  channel.NotifyStatus(CS_LOGIN_FAILED, text);
  if (!channel.IsEnabled()) Host().ShowErrorMessage(text);
}

void TMarket_Common::HandleStates(TSocketPacket& packet) {
  const auto publish = [&] { Host().SetString(std::string(host_value::kMarketSta), states_.Text()); };
  try {
    states_.Merge(packet.GetBodyText());
  } catch (const InputRefused& refusal) {
    Refused(packet, refusal);
  } catch (...) {
    publish();
    throw;
  }
  publish();
}

}  // namespace quorvel
