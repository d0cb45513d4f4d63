// A channel of the host that speaks to a practice server over a real socket: packets framed by their header,
// filtered by the attached filters, and delivered to the subscribers as a host's channel delivers them.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"
#include "support/fake_host.h"

namespace quorvel {

class LoopbackChannel final : public FakeInterface<ITCPService> {
 public:
  LoopbackChannel() = default;
  ~LoopbackChannel();

  uint16_t Port = 0;
  TChannelSettings Settings{.ServerName = "文件服务器", .TimeOut = 10'000};
  std::string LastError;
  // What the module asked, such as "Connect wait", "SendRequest 513" or "SendPacket 258".
  std::vector<std::string> Calls;
  std::vector<std::pair<TChannelStatus, std::string>> Statuses;

  void Subscribe(TInterfaceModule& module, const std::vector<uint16_t>& packet_types) override;
  void AttachModule(TInterfaceModule& module) override { attached_.push_back(&module); }
  bool Connect(bool wait) override;
  bool IsConnected() override;
  void Disconnect() override;
  bool IsLoggedIn() override { return IsConnected(); }
  void SetLoggedIn(bool) override {}
  std::unique_ptr<TSocketPacket> NewPacket(int32_t) override { return std::make_unique<TSocketPacket>(); }
  void DispatchPacket(TSocketPacket& packet) override { Deliver(packet); }
  bool SendRequest(TSocketPacket& request, TSocketPacket* reply) override;
  void SendPacket(TSocketPacket& packet) override;
  void NotifyStatus(TChannelStatus status, const std::string& text) override { Report(status, text); }
  std::string GetLastError() override { return LastError; }
  void SetServerTime(const TDateTime&) override {}
  bool IsEnabled() override { return true; }
  void SetEnabled(bool) override {}
  void SetLoginTick(uint32_t) override {}
  void BeginLogin(bool) override {}
  TChannelSettings& GetSettings() override { return Settings; }

 private:
  template <typename Interface>
  std::vector<Interface*> AttachedAs() const;
  void Close();
  void Send(const TSocketPacket& packet);
  void Read();
  void Deliver(TSocketPacket& packet);
  void Report(TChannelStatus status, const std::string& text);
  void Record(const std::string& call);

  std::vector<TInterfaceModule*> attached_;
  std::vector<std::pair<TInterfaceModule*, std::vector<uint16_t>>> subscriptions_;
  std::unique_ptr<TcpSocket> socket_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable answered_;
  // While a request waits, the next packet is its answer.
  bool awaiting_ = false;
  bool closed_ = false;
  std::unique_ptr<TSocketPacket> answer_;
};

}  // namespace quorvel
