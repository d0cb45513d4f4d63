#include "host/tcp_channel.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "base/text.h"
#include "host/message_pump.h"
#include "platform/message_pump.h"
#include "platform/message_window.h"

namespace quorvel {
namespace {

constexpr UINT kEventMessage = WM_USER + 1;
constexpr uint32_t kDefaultTimeOutMs = 10000;
constexpr std::string_view kEndingText = "程序正在关闭, 不再等待服务器";

}  // namespace

TcpChannel::TcpChannel(std::string name, const HostChannelSettings& settings, Trace& trace,
                       std::function<void(const std::string&)> log)
    : name_(std::move(name)),
      config_(settings),
      settings_{settings.Name, settings.LoginParams, settings.TimeOutMs},
      trace_(trace),
      log_(std::move(log)),
      window_([this](TMessage& message) {
        if (message.Msg == kEventMessage) TakeEvent();
      }),
      inbox_(std::make_shared<ConnectionInbox>(window_.Handle(), kEventMessage)),
      login_timer_([this] {
        login_timer_.Stop();
        if (!login_pending_) return;
        last_error_ = "登录应答超时";
        Log(last_error_);
        Drop(CS_TIMEOUT, last_error_);
      }),
      keep_alive_([this] { SendKeepAlive(); }) {}

TcpChannel::~TcpChannel() {
  connection_.reset();
}

uint32_t TcpChannel::TimeOutMs() const {
  return settings_.TimeOut > 0 ? static_cast<uint32_t>(settings_.TimeOut) : kDefaultTimeOutMs;
}

void TcpChannel::Log(const std::string& text) {
  log_(FormatText("%s: %s", {name_, text}));
}

void TcpChannel::Subscribe(TInterfaceModule& module, const std::vector<uint16_t>& packet_types) {
  auto found = std::ranges::find(subscriptions_, &module, &Subscription::Object);
  if (found == subscriptions_.end()) found = subscriptions_.insert(found, {&module, {}});
  for (const uint16_t type : packet_types) {
    if (std::ranges::find(found->Types, type) == found->Types.end()) found->Types.push_back(type);
  }
}

void TcpChannel::AttachModule(TInterfaceModule& module) {
  if (std::ranges::find(attached_, &module, &Attached::Object) != attached_.end()) return;
  attached_.push_back({&module, module.As<IPacketFilter>(), module.As<IHeartbeat>(), module.As<ILoginPacket>(),
                       module.As<IPacketReceiver>(), module.As<IChannelStatusSink>(), module.As<IPacketPublisher>()});
  if (auto* size = module.As<IPacketSize>()) {
    // The size parameter's meaning is the host's; this one frames every channel the same way.
    header_size_ = static_cast<size_t>(std::max(size->GetHeaderSize(), TSocketPacket::kHeaderSize));
  }
}

bool TcpChannel::Guarded(const char* what, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (...) {
    last_error_ = FormatText("%s出错: %s", {what, CurrentExceptionText()});
    Log(last_error_);
    Drop(CS_DISCONNECTED, last_error_);
    return false;
  }
}

void TcpChannel::Report(TChannelStatus status, const std::string& text) {
  for (const Attached& module : std::vector(attached_)) {
    if (!module.Sink) continue;
    try {
      module.Sink->OnStatus(status, text);
    } catch (...) {
      Log(FormatText("状态处理出错: %s", {CurrentExceptionText()}));
    }
  }
}

bool TcpChannel::Connect(bool wait) {
  // A new connection replaces the old one without a report: the caller asked for it.
  Drop(CS_NONE, {});
  last_error_.clear();
  outcome_.reset();
  if (config_.Port <= 0 || config_.Port > 0xFFFF) {
    last_error_ = FormatText("服务器端口不对: %s", {std::to_string(config_.Port)});
    Log(last_error_);
    Report(CS_CONNECT_FAILED, last_error_);
    return false;
  }
  try {
    connection_ = std::make_unique<TcpConnection>(++next_connection_, config_.Host, static_cast<uint16_t>(config_.Port),
                                                  TimeOutMs(), header_size_, inbox_);
  } catch (...) {
    last_error_ = CurrentExceptionText();
    Log(last_error_);
    Report(CS_CONNECT_FAILED, last_error_);
    return false;
  }
  if (!wait) return true;
  // The connect and the login each end by themselves within the time-out; this bound is only the last resort.
  if (!PumpUntil([this] { return outcome_.has_value(); }, 3 * TimeOutMs())) {
    if (Ending()) return false;
    last_error_ = "连接超时";
    Drop(CS_TIMEOUT, last_error_);
    return false;
  }
  return *outcome_;
}

bool TcpChannel::Ending() {
  if (!QuitRequested()) return false;
  // The program is closing: the connection goes without a word to the module, whose sequence is ending too.
  last_error_ = kEndingText;
  Log(last_error_);
  Drop(CS_NONE, {});
  return true;
}

void TcpChannel::Disconnect() {
  Drop(CS_DISCONNECTED, "连接已断开");
}

void TcpChannel::Drop(TChannelStatus status, const std::string& reason) {
  login_timer_.Stop();
  keep_alive_.Stop();
  const bool was_open = connection_ != nullptr;
  connection_.reset();
  connected_ = false;
  logged_in_ = false;
  login_pending_ = false;
  for (PendingRequest& request : pending_) request.Done = true;
  if (!was_open) return;
  if (!outcome_) outcome_ = false;
  if (status != CS_NONE) Report(status, reason);
}

void TcpChannel::Settle(bool logged_in) {
  login_pending_ = false;
  login_timer_.Stop();
  outcome_ = logged_in;
}

void TcpChannel::SetLoggedIn(bool logged_in) {
  logged_in_ = logged_in;
  if (logged_in && login_pending_) Settle(true);
}

void TcpChannel::NotifyStatus(TChannelStatus status, const std::string& text) {
  if (status == CS_LOGIN_OK) {
    logged_in_ = true;
    if (login_pending_) Settle(true);
  } else if (status == CS_LOGIN_FAILED) {
    last_error_ = text;
    if (login_pending_) Settle(false);
  }
  Report(status, text);
}

void TcpChannel::SetServerTime(const TDateTime& time) {
  trace_.Value(name_ + ".ServerTime", time.DateText() + " " + time.TimeText());
}

void TcpChannel::BeginLogin(bool) {
  last_error_.clear();
}

std::unique_ptr<TSocketPacket> TcpChannel::NewPacket(int32_t) {
  return std::make_unique<TSocketPacket>();
}

void TcpChannel::TakeEvent() {
  inbox_->Take([this](ConnectionEvent& event) {
    // While the channel waits for its login or an answer, each event comes by a message of its own, so that the
    // wait ends right after the event that ends it, before those behind it.
    const bool waiting = !outcome_ || !pending_.empty();
    // A connection that was dropped may have left events behind.
    if (!connection_ || event.Connection != connection_->Id()) return !waiting;
    switch (event.What) {
      case ConnectionEvent::Kind::kConnected:
        OnConnected();
        break;
      case ConnectionEvent::Kind::kConnectFailed:
        last_error_ = event.Data;
        Log(FormatText("连接失败: %s", {last_error_}));
        Drop(CS_CONNECT_FAILED, last_error_);
        break;
      case ConnectionEvent::Kind::kTimedOut:
        last_error_ = "连接超时";
        Log(last_error_);
        Drop(CS_TIMEOUT, last_error_);
        break;
      case ConnectionEvent::Kind::kPacket:
        OnPacket(event.Data);
        break;
      case ConnectionEvent::Kind::kClosed:
        last_error_ = event.Data;
        Log(FormatText("连接断开: %s", {last_error_}));
        Drop(CS_DISCONNECTED, last_error_);
        break;
    }
    return !waiting;
  });
}

void TcpChannel::OnConnected() {
  connected_ = true;
  const uint32_t connection = connection_->Id();
  const auto still_current = [&] { return connection_ && connection_->Id() == connection; };
  Report(CS_CONNECTED, {});
  if (!still_current()) return;

  const auto login = std::ranges::find_if(attached_, [](const Attached& module) { return module.Login; });
  bool built = false;
  TSocketPacket packet;
  if (login != attached_.end() && !Guarded("生成登录包", [&] { built = login->Login->BuildLoginPacket(packet); }))
    return;
  if (!still_current()) return;
  if (built) {
    login_pending_ = true;
    login_timer_.Start(TimeOutMs());
    if (!Transmit(packet)) {
      Drop(CS_CONNECT_FAILED, last_error_);
      return;
    }
  } else {
    // A channel without a login packet is logged in once it is connected.
    logged_in_ = true;
    outcome_ = true;
  }
  const bool beats = std::ranges::any_of(attached_, [](const Attached& module) { return module.Heartbeat; });
  if (beats && config_.KeepAliveMs > 0 && still_current())
    keep_alive_.Start(static_cast<uint32_t>(config_.KeepAliveMs));
}

void TcpChannel::SendKeepAlive() {
  if (!connected_ || !enabled_) return;
  for (const Attached& module : attached_) {
    if (!module.Heartbeat) continue;
    TSocketPacket packet;
    if (Guarded("生成心跳包", [&] { module.Heartbeat->FillHeartbeat(packet); })) Transmit(packet);
    return;
  }
}

void TcpChannel::OnPacket(const std::string& frame) {
  TSocketPacket packet;
  packet.SetSize(frame.size() - TPacketHeader::kSize);
  std::memcpy(packet.Header().data(), frame.data(), frame.size());

  bool keep = true;
  for (const Attached& module : std::vector(attached_)) {
    if (!module.Filter) continue;
    if (!Guarded("处理收到的包", [&] { keep = module.Filter->AfterReceive(packet); })) return;
    if (!keep) return;
  }
  const uint16_t type = packet.GetPacketType();
  const auto request = std::ranges::find_if(pending_, [&](const PendingRequest& waiting) {
    return !waiting.Done && waiting.Type == type && packet.PartFlag() == kLastPart;
  });
  if (request != pending_.end() && request->Reply) {
    request->Reply->Assign(packet);
  } else {
    Deliver(packet, nullptr);
  }
  // The request may have been given up while the packet was being delivered.
  if (request != pending_.end() && !request->Done) {
    request->Done = true;
    request->Answered = true;
  }
}

void TcpChannel::Deliver(TSocketPacket& packet, const IPacketPublisher* except) {
  const uint16_t type = packet.GetPacketType();
  // Connections are numbered from 1.
  const auto connection_now = [this] { return connection_ ? connection_->Id() : 0; };
  const uint32_t connection = connection_now();
  for (const Subscription& subscription : std::vector(subscriptions_)) {
    if (std::ranges::find(subscription.Types, type) == subscription.Types.end()) continue;
    TInterfaceModule& module = *subscription.Object;
    bool delivered = true;
    if (auto* receiver = module.As<IPacketReceiver>()) {
      delivered = Guarded("处理包", [&] { receiver->OnPacket(packet); });
    } else if (auto* publisher = module.As<IPacketPublisher>(); publisher && publisher != except) {
      publishing_.push_back(publisher);
      delivered = Guarded("处理包", [&] { publisher->OnPacket(packet); });
      publishing_.pop_back();
    }
    // A failed receiver ends the connection, and the packet with it.
    if (!delivered || connection_now() != connection) return;
  }
}

void TcpChannel::DispatchPacket(TSocketPacket& packet) {
  trace_.Packet(name_, packet.GetPacketType(), packet.BodyView());
  Deliver(packet, publishing_.empty() ? nullptr : publishing_.back());
}

bool TcpChannel::Transmit(TSocketPacket& packet) {
  if (!connected_) {
    last_error_ = "未连接到服务器";
    Log(FormatText("发送类型 %s 的包失败: %s", {std::to_string(packet.GetPacketType()), last_error_}));
    return false;
  }
  // The header's length field has 16 bits: a longer body would reach the server cut off.
  if (packet.BodySize() > kMaxBody) {
    last_error_ = FormatText(
        "包体过长: 类型 %s 的包有 %s 字节, 包头最多能描述 %s 字节",
        {std::to_string(packet.GetPacketType()), std::to_string(packet.BodySize()), std::to_string(kMaxBody)});
    Log(last_error_);
    return false;
  }
  for (const Attached& module : std::vector(attached_)) {
    if (!module.Filter) continue;
    bool keep = true;
    if (!Guarded("处理发送的包", [&] { keep = module.Filter->BeforeSend(packet); })) return false;
    if (!keep) return false;
  }
  try {
    connection_->Send(packet.Bytes());
    return true;
  } catch (...) {
    last_error_ = CurrentExceptionText();
    Log(last_error_);
    Drop(CS_DISCONNECTED, last_error_);
    return false;
  }
}

void TcpChannel::SendPacket(TSocketPacket& packet) {
  Transmit(packet);
}

bool TcpChannel::SendRequest(TSocketPacket& request, TSocketPacket* reply) {
  const uint16_t type = request.GetPacketType();
  if (!Transmit(request)) return false;
  const auto waiting = pending_.insert(pending_.end(), {type, reply});
  const bool done = PumpUntil([&] { return waiting->Done; }, TimeOutMs());
  const bool answered = waiting->Answered;
  pending_.erase(waiting);
  if (answered) return true;
  if (!done && Ending()) return false;
  if (!done) {
    last_error_ = FormatText("等待类型 %s 的应答超时", {std::to_string(type)});
    Log(last_error_);
  } else if (last_error_.empty()) {
    last_error_ = "连接已断开";
  }
  return false;
}

}  // namespace quorvel
