// The bytes that a client and a proxy exchange before a tunnel carries the connection: SOCKS 4, 4A and 5, and the
// answer to an HTTP CONNECT. Sockets are the caller's; this only builds requests and judges answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The four bytes of a dotted IPv4 address, in network order; none for anything else, host names included.
std::optional<std::string> ParseIpv4(std::string_view text);

namespace socks4 {
inline constexpr size_t kReplySize = 8;
// With `by_name` (4A), a host that is no address goes to the proxy by name, and the proxy resolves it.
std::string ConnectRequest(std::string_view host, uint16_t port, std::string_view user_id, bool by_name);
// Throws an Error that tells why the proxy refused.
void CheckReply(std::string_view reply);
}  // namespace socks4

namespace socks5 {
inline constexpr uint8_t kNoAuthentication = 0;
inline constexpr uint8_t kUserPassword = 2;

std::string Greeting(bool with_password);
// The method that the proxy chose; throws when it chose none that was offered.
uint8_t CheckChoice(std::string_view reply, bool with_password);
// Names and passwords are at most 255 bytes each: longer ones are refused, not cut.
std::string PasswordRequest(std::string_view user, std::string_view password);
void CheckPasswordReply(std::string_view reply);
std::string ConnectRequest(std::string_view host, uint16_t port);
// The reply has a fixed head of 5 bytes; the rest of its length follows from them.
inline constexpr size_t kReplyHeadSize = 5;
// Throws when the proxy refused, or the head makes no sense; otherwise the bytes that still follow the head.
size_t CheckReplyHead(std::string_view head);
}  // namespace socks5

// Reads the answer to a CONNECT byte by byte, up to the blank line that ends its head. The lines may end in CR LF or
// in LF alone.
class ConnectReplyReader {
 public:
  // True once the blank line has been read; bytes after it belong to the tunnel.
  bool Feed(char byte);
  bool Complete() const { return state_ == 4; }
  // Only a 2xx status opens the tunnel.
  bool Accepted() const;

 private:
  int state_ = 0;
  bool first_line_ = true;
  std::string status_line_;
};

}  // namespace quorvel
