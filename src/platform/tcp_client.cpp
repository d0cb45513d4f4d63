#include "platform/tcp_client.h"

#include "base/error.h"
#include "base/text.h"
#include "platform/proxy_protocol.h"

namespace quorvel {
namespace {

uint16_t PortOf(int32_t port) {
  if (port <= 0 || port > 0xFFFF) throw Error(FormatText("端口[%s]无效", {std::to_string(port)}));
  return static_cast<uint16_t>(port);
}

void Socks4Connect(TcpSocket& socket, const TSocksInfo& socks, const std::string& host, uint16_t port,
                   Deadline deadline) {
  // SOCKS 4 knows no password: the user name is its user id.
  const std::string user = socks.Authenticate ? socks.Username : std::string();
  socket.SendAll(socks4::ConnectRequest(host, port, user, socks.Version == SocksVersion::kSocks4A), deadline);
  socks4::CheckReply(socket.ReceiveExact(socks4::kReplySize, deadline));
}

void Socks5Connect(TcpSocket& socket, const TSocksInfo& socks, const std::string& host, uint16_t port,
                   Deadline deadline) {
  socket.SendAll(socks5::Greeting(socks.Authenticate), deadline);
  if (socks5::CheckChoice(socket.ReceiveExact(2, deadline), socks.Authenticate) == socks5::kUserPassword) {
    socket.SendAll(socks5::PasswordRequest(socks.Username, socks.Password), deadline);
    socks5::CheckPasswordReply(socket.ReceiveExact(2, deadline));
  }
  socket.SendAll(socks5::ConnectRequest(host, port), deadline);
  const size_t rest = socks5::CheckReplyHead(socket.ReceiveExact(socks5::kReplyHeadSize, deadline));
  socket.ReceiveExact(rest, deadline);
}

}  // namespace

void TConnectionHandler::ConnectClient(TcpSocket& socket, const std::string& host, int32_t port, Deadline deadline) {
  if (!socks_ || socks_->Version == SocksVersion::kNone) {
    socket.Connect(host, PortOf(port), deadline);
    return;
  }
  const uint16_t target_port = PortOf(port);
  socket.Connect(socks_->Host, PortOf(socks_->Port), deadline);
  try {
    if (socks_->Version == SocksVersion::kSocks5) {
      Socks5Connect(socket, *socks_, host, target_port, deadline);
    } else {
      Socks4Connect(socket, *socks_, host, target_port, deadline);
    }
  } catch (...) {
    socket.Close();
    throw;
  }
}

void TcpClient::Connect(int32_t timeout_ms) {
  const Deadline deadline = Deadline::After(timeout_ms);
  if (handler_) {
    handler_->ConnectClient(socket_, host_, port_, deadline);
  } else {
    TConnectionHandler().ConnectClient(socket_, host_, port_, deadline);
  }
}

}  // namespace quorvel
