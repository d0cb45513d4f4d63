// The TCP client of the module's own connections: it goes the way that "Proxy.ini" names, through a SOCKS proxy or
// through an HTTP proxy's CONNECT tunnel.
#pragma once

#include <cstdint>
#include <string>

#include "platform/proxy_settings.h"
#include "platform/tcp_client.h"

namespace quorvel {

// Connects to the proxy of its SOCKS information, then asks it for a tunnel to the target.
class THttpProxyIOHandler : public TConnectionHandler {
 public:
  void ConnectClient(TcpSocket& socket, const std::string& host, int32_t port, Deadline deadline) override;
  // Throws "HTTP proxy send error" or "HTTP proxy recv error"; the latter also when the proxy refuses the tunnel.
  static void SendConnectRequest(TcpSocket& socket, const std::string& host, int32_t port, Deadline deadline);
};

class TProxyTCPClient : public TcpClient {
 public:
  // Reads "Proxy.ini" afresh into ProxySettings, and takes that.
  TProxyTCPClient();
  // Takes settings that were read already, and leaves ProxySettings alone: for a client made on another thread.
  explicit TProxyTCPClient(const TProxySettings& settings);

  // Does nothing while connected or without settings.
  void ApplyProxySettings(const TProxySettings* settings);
  bool UseSocks() const { return settings_.UseSocks; }
  uint8_t SocksType() const { return settings_.SocksType; }

 private:
  TProxySettings settings_;
  TSocksInfo socks_info_;
};

}  // namespace quorvel
