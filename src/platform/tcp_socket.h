// A TCP connection on Winsock whose every wait ends at a deadline, or at once when another thread closes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/unique_handle.h"
#include "platform/win32.h"

namespace quorvel {

// A moment on the tick counter; the default one never comes.
class Deadline {
 public:
  Deadline() = default;
  // A negative time never ends.
  static Deadline After(int32_t milliseconds);
  // What is left of it, for a wait; INFINITE for no deadline.
  DWORD Remaining() const;
  bool Passed() const { return Remaining() == 0; }

 private:
  uint64_t at_ = 0;
  bool endless_ = true;
};

class TcpSocket {
 public:
  TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;
  ~TcpSocket();

  // Resolves the host and connects, the resolution of a name within the deadline too. Throws an Error for a
  // failure, a refusal, a time-out and a close.
  void Connect(const std::string& host, uint16_t port, Deadline deadline);
  // One send: it may take fewer bytes than it was given, which the caller then learns from the count.
  size_t Send(std::string_view bytes, Deadline deadline);
  void SendAll(std::string_view bytes, Deadline deadline);
  // At least one byte, or 0 when the peer has closed the connection.
  size_t Receive(std::span<char> buffer, Deadline deadline);
  // Exactly `count` bytes; a close before them throws.
  std::string ReceiveExact(size_t count, Deadline deadline);

  // On the owner's thread; the socket may connect again afterwards.
  void Close();
  // From any thread: ends what waits on the socket at once, and every later connect and wait fails at once too.
  void Abort();
  bool IsOpen() const { return open_; }

 private:
  // Waits until the socket reports the events, or throws at the deadline and at an abort.
  WSANETWORKEVENTS Wait(long events, Deadline deadline);
  [[noreturn]] void Fail(std::string_view action, int code) const;

  SOCKET socket_ = INVALID_SOCKET;
  UniqueKernelHandle network_event_;
  UniqueKernelHandle aborted_event_;
  std::atomic<bool> open_ = false;
  std::atomic<bool> aborted_ = false;
  std::string peer_;
};

}  // namespace quorvel
