// One TCP connection of a channel. A thread of its own connects, reads and cuts the stream into packets; what it
// learns goes into an inbox that the user-interface thread empties, so that every module call happens there.
// Sending happens on the caller's thread. It keeps a socket of its own rather than a TcpSocket, whose waits share
// one event and so cannot read on one thread while another sends.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/unique_handle.h"

namespace quorvel {

struct ConnectionEvent {
  enum class Kind { kConnected, kConnectFailed, kTimedOut, kPacket, kClosed };
  uint32_t Connection = 0;
  Kind What = Kind::kConnected;
  // The packet, header and body, or the reason of a failure.
  std::string Data;
};

// Hands the events out in order. While it holds any, one `message` to `window` is on its way: the taker handles one
// event for each and so never floods the thread's queue, however fast the events come.
class ConnectionInbox {
 public:
  ConnectionInbox(HWND window, UINT message) : window_(window), message_(message) {}

  void Push(ConnectionEvent event);
  std::optional<ConnectionEvent> Pop();

 private:
  HWND window_;
  UINT message_;
  std::mutex mutex_;
  std::deque<ConnectionEvent> events_;
};

class TcpConnection {
 public:
  // Starts connecting at once; `timeout_ms` bounds the connect.
  TcpConnection(uint32_t id, std::string host, uint16_t port, uint32_t timeout_ms, size_t header_size,
                std::shared_ptr<ConnectionInbox> inbox);
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;
  // Closed on return; events that are still in the inbox keep this connection's number. A thread that is still
  // looking the server's name up is not waited for: it ends by itself once the lookup returns, and then closes.
  ~TcpConnection();

  uint32_t Id() const { return state_->Id; }
  // Only after kConnected. Throws an Error when the bytes cannot all be sent within the time-out.
  void Send(std::string_view bytes);

 private:
  // What the thread works with; it lives as long as the thread does, which may outlive the connection.
  struct State {
    State(uint32_t id, std::string host, uint16_t port, uint32_t timeout_ms, size_t header_size,
          std::shared_ptr<ConnectionInbox> inbox);
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State();

    void Push(ConnectionEvent::Kind what, std::string data = {});

    uint32_t Id;
    std::string Host;
    uint16_t Port;
    uint32_t TimeOutMs;
    size_t HeaderSize;
    std::shared_ptr<ConnectionInbox> Inbox;
    SOCKET Socket = INVALID_SOCKET;
    UniqueKernelHandle Stop;
    UniqueKernelHandle Network;
    // Set while the thread waits in the name lookup, which no event can end.
    std::atomic<bool> Resolving = false;
  };

  static void Run(const std::shared_ptr<State>& state) noexcept;
  static void Connect(State& state);
  static void Receive(State& state);

  std::shared_ptr<State> state_;
  std::thread thread_;
};

// Winsock, for the life of the program.
class WinsockSession {
 public:
  WinsockSession();
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  ~WinsockSession();
};

}  // namespace quorvel
