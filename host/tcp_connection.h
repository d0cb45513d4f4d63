// One TCP connection of a channel. A thread of its own connects, reads and cuts the stream into packets; what it
// learns goes into an inbox that the user-interface thread empties, so that every module call happens there.
// Sending happens on the caller's thread. It keeps a socket of its own rather than a TcpSocket, whose waits share
// one event and so cannot read on one thread while another sends.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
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

// Hands the events out in order, on the thread of `window`: while it holds any, a `message` to the window or a timer
// that posts one is on its way, and the window's handler calls Take. One message takes the events of a slice of
// time, so that a flood costs few messages. Posted messages come before the keyboard, the mouse, painting and timers
// (and the quit message after them all), so a steady stream of them would shut those out: when a slice ends while
// those wait, the next message comes by a timer, after them. Nor does a flood grow the inbox: the reader waits
// while it is full, and so the server waits for the connection.
class ConnectionInbox {
 public:
  ConnectionInbox(HWND window, UINT message);

  void Push(ConnectionEvent event);
  // For each `message`: hands the events to `take` in order, until none is left, the slice is over or `take` says
  // false, when the next event is to come by a message of its own. A taker that waits for something, pumping
  // messages, gets the events behind its own meanwhile.
  void Take(const std::function<bool(ConnectionEvent&)>& take);
  // Returns when there is room for more, true, or when `stop` is set, false.
  bool WaitForRoom(HANDLE stop);

  // The bytes of packets that it holds before the reader waits.
  static constexpr size_t kMaxBytes = 1 << 20;
  static constexpr ULONGLONG kSliceMs = 30;

 private:
  // The timer that stands in for the message carries the message as its number.
  static void CALLBACK Resume(HWND window, UINT, UINT_PTR message, DWORD);
  void EndSlice();

  HWND window_;
  UINT message_;
  std::mutex mutex_;
  std::deque<ConnectionEvent> events_;
  size_t bytes_ = 0;
  // Whether bytes_ reached kMaxBytes and has not yet come down to half of it; room_ is set while it is not. Both
  // change only when that turns.
  bool full_ = false;
  UniqueKernelHandle room_;
  // A message or a timer is on its way.
  bool announced_ = false;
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
