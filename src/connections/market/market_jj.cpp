#include "connections/market/market_jj.h"

#include <mutex>

#include "base/error.h"
#include "base/text.h"
#include "formats/packet_types.h"
#include "platform/system_error.h"

namespace quorvel {
namespace {

// Where the firm id stands in the trade login's result.
constexpr size_t kLoginRetFirmId = 48;
constexpr size_t kLoginRetFirmIdSize = 16;

}  // namespace

TMarket_JJ::TMarket_JJ(TModuleContext& context) : TMarket_Base(context) {}

void TMarket_JJ::ClearA() {
  TMarket_Base::ClearA();
  const std::scoped_lock lock(cache_a_lock_);
  book_.ClearWares();
}

void TMarket_JJ::OnCommand(TMessage& message) {
  if (message.Msg == HM_JJ_REQUEST) Subscribe();
}

void TMarket_JJ::OnRequest(IInterface*, uint16_t packet_type) {
  if (packet_type == PT_JJ_WARE) {
    PublishSnapshot();
  } else if (packet_type == PT_JJ_EXTRA) {
    const std::scoped_lock lock(extra_lock_);
    PublishText(PT_JJ_EXTRA, book_.ExtraListText());
  } else if (packet_type == PT_JJ_WARE_FLAG) {
    const std::scoped_lock lock(flag_lock_);
    PublishText(PT_JJ_WARE_FLAG, book_.FlagListText());
  }
}

void TMarket_JJ::HandlePacket(TSocketPacket& packet) {
  const uint16_t packet_type = packet.GetPacketType();
  if (packet_type >= PT_JJ_WARE && packet_type <= PT_JJ_WARE_FLAG) {
    try {
      Take(static_cast<TAuctionKind>(packet_type - PT_JJ_WARE), packet);
    } catch (const InputRefused& refusal) {
      // As a malformed packet: it goes no further, and the next one is taken.
      Refused(packet, refusal);
      return;
    }
  }
  // Every part goes on, composed or as it came.
  Publish(packet);
}

void TMarket_JJ::Take(TAuctionKind kind, TSocketPacket& packet) {
  const bool last = packet.PartFlag() == kLastPart;
  const std::optional<std::string> text = book_.AddPart(kind, packet.GetBodyText(), last);
  if (!text) return;
  switch (kind) {
    case TAuctionKind::kExtra: {
      const std::scoped_lock lock(extra_lock_);
      book_.UpdateExtras(*text);
      break;
    }
    case TAuctionKind::kFlag: {
      {
        const std::scoped_lock lock(flag_lock_);
        book_.UpdateFlags(*text);
      }
      PublishSnapshot();
      break;
    }
    default: {
      if (kind == TAuctionKind::kWare) {
        // A snapshot that is refused leaves the wares as they were.
        {
          const std::scoped_lock lock(cache_a_lock_);
          book_.Check(kind, *text);
        }
        ClearA();
      }
      const TComposeContext context = ComposeContext();
      std::string composed;
      {
        const std::scoped_lock lock(cache_a_lock_);
        composed = book_.Compose(kind, *text, context);
      }
      if (!composed.empty()) packet.SetBodyText(composed);
      break;
    }
  }
}

TComposeContext TMarket_JJ::ComposeContext() {
  TComposeContext context;
  context.MarketFlag = Host().GetSystemParams().MarketFlag != 0;
  context.OwnFirmId = OwnFirmId();
  context.FindWareTable = [this]() -> const TMemDataSetEx* {
    // The tables that the login's file check read, looked up by name; only a login without that check reads the
    // directory here. A missing table is looked for again in the next login's tables.
    tables_ = context_.WareTables.Current(Host());
    if (!tables_) tables_ = context_.WareTables.LoadAndWait(Host(), Host().GetDataPath());
    return tables_ ? tables_->FindDataSet(kWareTableName) : nullptr;
  };
  context.ShowError = [this](std::string_view text) { ShowHostError(Host(), std::string(text)); };
  return context;
}

std::string TMarket_JJ::OwnFirmId() {
  if (!IsBlankText(own_firm_id_)) return own_firm_id_;
  TDataInfo data;
  if (Host().GetData(std::string(host_data::kLoginRet), data) && data.HasPointer()) {
    const auto* login_ret = static_cast<const char*>(data.PtrValue);
    own_firm_id_ = Trim(std::string_view(login_ret + kLoginRetFirmId, kLoginRetFirmIdSize));
  }
  return own_firm_id_;
}

void TMarket_JJ::PublishSnapshot() {
  const TComposeContext context = ComposeContext();
  std::unique_ptr<TSocketPacket> packet = NewPacket(PT_JJ_WARE);
  const std::scoped_lock lock(cache_a_lock_);
  packet->SetBodyText(book_.Snapshot(context));
  Publish(*packet);
}

void TMarket_JJ::PublishText(uint16_t packet_type, const std::string& text) {
  if (text.empty()) return;
  std::unique_ptr<TSocketPacket> packet = NewPacket(packet_type);
  packet->SetBodyText(text);
  Publish(*packet);
}

std::unique_ptr<TSocketPacket> TMarket_JJ::NewPacket(uint16_t packet_type) {
  std::unique_ptr<TSocketPacket> packet = Channel().NewPacket(0);
  if (!packet) throw Error("行情通道无法创建数据包");
  packet->SetPacketType(packet_type);
  return packet;
}

void TMarket_JJ::Subscribe() {
  std::unique_ptr<TSocketPacket> packet = NewPacket(PT_MARKET_SUBSCRIBE);
  packet->SetBodyText(kAuctionSubscription);
  Channel().SendPacket(*packet);
}

}  // namespace quorvel
