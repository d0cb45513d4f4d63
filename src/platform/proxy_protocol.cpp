#include "platform/proxy_protocol.h"

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {
namespace {

constexpr size_t kMaxField = 255;

std::string PortBytes(uint16_t port) {
  return {static_cast<char>(port >> 8), static_cast<char>(port & 0xFF)};
}

uint8_t Byte(std::string_view bytes, size_t index) {
  return index < bytes.size() ? static_cast<uint8_t>(bytes[index]) : 0;
}

std::string LengthPrefixed(std::string_view field, std::string_view what) {
  if (field.size() > kMaxField) throw Error(FormatText("SOCKS代理的%s太长", {what}));
  return static_cast<char>(field.size()) + std::string(field);
}

}  // namespace

std::optional<std::string> ParseIpv4(std::string_view text) {
  const auto parts = Split(text, '.');
  if (parts.size() != 4 || text.ends_with('.')) return std::nullopt;
  std::string bytes;
  for (const std::string_view part : parts) {
    if (part.empty() || part.size() > 3 || !std::ranges::all_of(part, IsDigit)) return std::nullopt;
    const int value = *ParseInt(part);
    if (value > 255) return std::nullopt;
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

namespace socks4 {

std::string ConnectRequest(std::string_view host, uint16_t port, std::string_view user_id, bool by_name) {
  const auto address = ParseIpv4(host);
  if (!address && !by_name) throw Error(FormatText("SOCKS4代理只能连接IP地址,不能连接[%s]", {host}));
  // 0.0.0.1 asks the proxy to resolve the name that follows the user id.
  std::string request = "\x04\x01" + PortBytes(port) + (address ? *address : std::string("\0\0\0\1", 4));
  request += std::string(user_id) + '\0';
  if (!address) request += std::string(host) + '\0';
  return request;
}

void CheckReply(std::string_view reply) {
  if (reply.size() != kReplySize || Byte(reply, 0) != 0) throw Error("SOCKS4代理的应答无效");
  switch (Byte(reply, 1)) {
    case 90:
      return;
    case 92:
    case 93:
      throw Error("SOCKS4代理无法核实用户");
    default:
      throw Error(FormatText("SOCKS4代理拒绝连接(%s)", {std::to_string(Byte(reply, 1))}));
  }
}

}  // namespace socks4

namespace socks5 {

std::string Greeting(bool with_password) {
  return with_password ? std::string("\x05\x02\x00\x02", 4) : std::string("\x05\x01\x00", 3);
}

uint8_t CheckChoice(std::string_view reply, bool with_password) {
  if (reply.size() != 2 || Byte(reply, 0) != 5) throw Error("SOCKS5代理的应答无效");
  const uint8_t method = Byte(reply, 1);
  if (method == kNoAuthentication || (with_password && method == kUserPassword)) return method;
  throw Error(with_password ? "SOCKS5代理不接受所给的认证方式" : "SOCKS5代理要求用户名和密码");
}

std::string PasswordRequest(std::string_view user, std::string_view password) {
  return "\x01" + LengthPrefixed(user, "用户名") + LengthPrefixed(password, "密码");
}

void CheckPasswordReply(std::string_view reply) {
  if (reply.size() != 2 || Byte(reply, 1) != 0) throw Error("SOCKS5代理的用户名或密码错误");
}

std::string ConnectRequest(std::string_view host, uint16_t port) {
  std::string request("\x05\x01\x00", 3);
  if (const auto address = ParseIpv4(host)) {
    request += '\x01' + *address;
  } else {
    request += '\x03' + LengthPrefixed(host, "目标主机名");
  }
  return request + PortBytes(port);
}

size_t CheckReplyHead(std::string_view head) {
  // The texts of the reply codes that RFC 1928 defines, from 1 on.
  constexpr std::array<std::string_view, 8> kRefusals{"代理服务器故障", "规则不允许连接",  "网络不可达",
                                                      "主机不可达",     "连接被拒绝",      "TTL超时",
                                                      "不支持的命令",   "不支持的地址类型"};
  if (head.size() != kReplyHeadSize || Byte(head, 0) != 5) throw Error("SOCKS5代理的应答无效");
  if (const uint8_t code = Byte(head, 1); code != 0) {
    const std::string_view reason = code <= kRefusals.size() ? kRefusals[code - 1] : "未知原因";
    throw Error(FormatText("SOCKS5代理拒绝连接:%s", {reason}));
  }
  // The head ends with the first byte of the bound address; the port's two bytes come after the address.
  switch (Byte(head, 3)) {
    case 1:
      return 4 - 1 + 2;
    case 3:
      return Byte(head, 4) + 2;
    case 4:
      return 16 - 1 + 2;
    default:
      throw Error("SOCKS5代理的应答无效");
  }
}

}  // namespace socks5

bool ConnectReplyReader::Feed(char byte) {
  // The states: 0 inside a line, 1 after its CR, 2 at the start of a line, 3 after a CR at the start of a line, 4 past
  // the blank line.
  constexpr std::array<std::array<int, 3>, 4> kNext{{{1, 2, 0}, {0, 2, 0}, {3, 4, 0}, {0, 4, 0}}};
  if (Complete()) return true;
  const int kind = byte == '\r' ? 0 : byte == '\n' ? 1 : 2;
  state_ = kNext[state_][kind];
  if (first_line_) {
    if (state_ == 0 && kind == 2) {
      status_line_.push_back(byte);
    } else if (state_ == 2) {
      first_line_ = false;
    }
  }
  return Complete();
}

bool ConnectReplyReader::Accepted() const {
  // "HTTP/1.1 200 Connection established": the status is the second word.
  const auto words = Split(status_line_, ' ');
  return Complete() && words.size() >= 2 && StartsWithText(words[0], "HTTP/") && words[1].size() == 3 &&
         words[1][0] == '2' && IsDigit(words[1][1]) && IsDigit(words[1][2]);
}

}  // namespace quorvel
