// A TCP client that reaches its server straight, through a SOCKS 4, 4A or 5 proxy, or by a handler that knows
// another way (an HTTP proxy's tunnel).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/tcp_socket.h"

namespace quorvel {

enum class SocksVersion : uint8_t { kNone, kSocks4, kSocks4A, kSocks5 };

struct TSocksInfo {
  std::string Host;
  int32_t Port = 1080;
  SocksVersion Version = SocksVersion::kNone;
  bool Authenticate = false;
  std::string Username;
  std::string Password;
};

// Opens a client's socket to its target. This one goes through the SOCKS proxy of its information when that names a
// version, and straight to the target otherwise.
class TConnectionHandler {
 public:
  virtual ~TConnectionHandler() = default;

  void SetSocksInfo(const TSocksInfo* info) { socks_ = info; }
  virtual void ConnectClient(TcpSocket& socket, const std::string& host, int32_t port, Deadline deadline);

 protected:
  const TSocksInfo* socks_ = nullptr;
};

class TcpClient {
 public:
  TcpClient() = default;
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;
  virtual ~TcpClient() = default;

  const std::string& Host() const { return host_; }
  void SetHost(std::string host) { host_ = std::move(host); }
  int32_t Port() const { return port_; }
  void SetPort(int32_t port) { port_ = port; }

  // None: the client makes a plain one for itself.
  void SetHandler(std::unique_ptr<TConnectionHandler> handler) { handler_ = std::move(handler); }
  TConnectionHandler* Handler() const { return handler_.get(); }

  // The time-out covers the whole way to the server: the connect, and whatever a proxy asks on the way. Throws an
  // Error when the server cannot be reached.
  void Connect(int32_t timeout_ms);
  bool Connected() const { return socket_.IsOpen(); }
  void Disconnect() { socket_.Close(); }
  // From another thread: ends a connect in progress at once, and refuses every later one.
  void Abort() { socket_.Abort(); }

  TcpSocket& Socket() { return socket_; }

 private:
  std::string host_;
  int32_t port_ = 0;
  std::unique_ptr<TConnectionHandler> handler_;
  TcpSocket socket_;
};

}  // namespace quorvel
