// A channel of the host to one server over TCP. Everything that reaches the module objects (packets after the
// incoming filter, states, the login packet, keep-alives) happens on the user-interface thread that made the
// channel; the connection's own thread only reads and cuts the stream into packets.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/host_interfaces.h"
#include "core/interface_module.h"
#include "host/host_object.h"
#include "host/host_settings.h"
#include "host/tcp_connection.h"
#include "host/trace.h"
#include "platform/message_window.h"
#include "platform/timer.h"

namespace quorvel {

class TcpChannel final : public THostObject<ITCPService> {
 public:
  // `log` takes the host's own log lines.
  TcpChannel(std::string name, const HostChannelSettings& settings, Trace& trace,
             std::function<void(const std::string&)> log);
  ~TcpChannel();

  const std::string& Name() const { return name_; }

  void Subscribe(TInterfaceModule& module, const std::vector<uint16_t>& packet_types) override;
  void AttachModule(TInterfaceModule& module) override;
  bool Connect(bool wait) override;
  bool IsConnected() override { return connected_; }
  void Disconnect() override;
  bool IsLoggedIn() override { return logged_in_; }
  void SetLoggedIn(bool logged_in) override;
  std::unique_ptr<TSocketPacket> NewPacket(int32_t kind) override;
  void DispatchPacket(TSocketPacket& packet) override;
  bool SendRequest(TSocketPacket& request, TSocketPacket* reply) override;
  void SendPacket(TSocketPacket& packet) override;
  void NotifyStatus(TChannelStatus status, const std::string& text) override;
  std::string GetLastError() override { return last_error_; }
  void SetServerTime(const TDateTime& time) override;
  bool IsEnabled() override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  void SetLoginTick(uint32_t tick) override { login_tick_ = tick; }
  void BeginLogin(bool flag) override;
  TChannelSettings& GetSettings() override { return settings_; }

  // The largest body that the header's length field can describe.
  static constexpr size_t kMaxBody = 0xFFFF;

 private:
  struct Attached {
    TInterfaceModule* Object;
    IPacketFilter* Filter;
    IHeartbeat* Heartbeat;
    ILoginPacket* Login;
    IPacketReceiver* Receiver;
    IChannelStatusSink* Sink;
    IPacketPublisher* Publisher;
  };
  struct Subscription {
    TInterfaceModule* Object;
    std::vector<uint16_t> Types;
  };
  struct PendingRequest {
    uint16_t Type;
    TSocketPacket* Reply;
    bool Done = false;
    bool Answered = false;
  };

  void TakeEvent();
  void OnConnected();
  void OnPacket(const std::string& frame);
  void Deliver(TSocketPacket& packet, const IPacketPublisher* except);
  bool Transmit(TSocketPacket& packet);
  void SendKeepAlive();
  // Ends the connection; `status` reaches the sinks unless it is CS_NONE.
  void Drop(TChannelStatus status, const std::string& reason);
  void Report(TChannelStatus status, const std::string& text);
  void Settle(bool logged_in);
  // After a wait that did not end by itself: whether the program is closing, which then ends the connection.
  bool Ending();
  // Runs a call into a module object. An error it raises is logged and ends the connection.
  bool Guarded(const char* what, const std::function<void()>& call);
  void Log(const std::string& text);
  uint32_t TimeOutMs() const;

  std::string name_;
  HostChannelSettings config_;
  TChannelSettings settings_;
  Trace& trace_;
  std::function<void(const std::string&)> log_;
  std::vector<Attached> attached_;
  std::vector<Subscription> subscriptions_;
  size_t header_size_ = TSocketPacket::kHeaderSize;
  MessageWindow window_;
  std::shared_ptr<ConnectionInbox> inbox_;
  std::unique_ptr<TcpConnection> connection_;
  uint32_t next_connection_ = 0;
  bool connected_ = false;
  bool logged_in_ = false;
  bool login_pending_ = false;
  bool enabled_ = true;
  // The outcome of the latest Connect, once it is known.
  std::optional<bool> outcome_;
  std::list<PendingRequest> pending_;
  // The publishers whose OnPacket or RequestData is running, innermost last; what they dispatch skips them.
  std::vector<const IPacketPublisher*> publishing_;
  Timer login_timer_;
  Timer keep_alive_;
  std::string last_error_;
  uint32_t login_tick_ = 0;
};

}  // namespace quorvel
