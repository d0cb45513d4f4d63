#include "platform/proxy_client.h"

#include <array>

#include "base/error.h"
#include "base/text.h"
#include "platform/proxy_protocol.h"

namespace quorvel {
namespace {

SocksVersion VersionOf(uint8_t kind) {
  constexpr std::array kVersions{SocksVersion::kSocks4, SocksVersion::kSocks4A, SocksVersion::kSocks5};
  return kind < kVersions.size() ? kVersions[kind] : SocksVersion::kNone;
}

}  // namespace

void THttpProxyIOHandler::ConnectClient(TcpSocket& socket, const std::string& host, int32_t port, Deadline deadline) {
  const TSocksInfo direct;
  TConnectionHandler plain;
  plain.SetSocksInfo(&direct);
  plain.ConnectClient(socket, socks_ ? socks_->Host : host, socks_ ? socks_->Port : port, deadline);
  try {
    SendConnectRequest(socket, host, port, deadline);
  } catch (...) {
    socket.Close();
    throw;
  }
}

void THttpProxyIOHandler::SendConnectRequest(TcpSocket& socket, const std::string& host, int32_t port,
                                             Deadline deadline) {
  const std::string target = host + ":" + std::to_string(port);
  const std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n";
  try {
    if (socket.Send(request, deadline) != request.size()) throw Error("HTTP proxy send error");
  } catch (const Error&) {
    throw Error("HTTP proxy send error");
  }

  // Byte by byte, so that nothing after the head is taken from the tunnel.
  ConnectReplyReader reader;
  for (char byte = 0; !reader.Complete(); reader.Feed(byte)) {
    try {
      if (socket.Receive({&byte, 1}, deadline) != 1) throw Error("HTTP proxy recv error");
    } catch (const Error&) {
      throw Error("HTTP proxy recv error");
    }
  }
  if (!reader.Accepted()) throw Error("HTTP proxy recv error");
}

TProxyTCPClient::TProxyTCPClient() {
  LoadProxySettings(kProxyFileName);
  ApplyProxySettings(&ProxySettings);
}

TProxyTCPClient::TProxyTCPClient(const TProxySettings& settings) {
  ApplyProxySettings(&settings);
}

void TProxyTCPClient::ApplyProxySettings(const TProxySettings* settings) {
  if (!settings || Connected()) return;
  SetHandler(nullptr);
  settings_ = *settings;
  settings_.SocksHost = Trim(settings_.SocksHost);
  settings_.SocksUsername = Trim(settings_.SocksUsername);
  settings_.SocksPassword = Trim(settings_.SocksPassword);
  if (!settings_.UseSocks) return;

  std::unique_ptr<TConnectionHandler> handler;
  if (settings_.SocksType == kProxyHttp) {
    handler = std::make_unique<THttpProxyIOHandler>();
  } else {
    handler = std::make_unique<TConnectionHandler>();
  }
  socks_info_ = {.Host = settings_.SocksHost, .Port = settings_.SocksPort, .Version = VersionOf(settings_.SocksType)};
  if (settings_.SocksAuth) {
    socks_info_.Authenticate = true;
    socks_info_.Username = settings_.SocksUsername;
    socks_info_.Password = settings_.SocksPassword;
  }
  handler->SetSocksInfo(&socks_info_);
  SetHandler(std::move(handler));
}

}  // namespace quorvel
