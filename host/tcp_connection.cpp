#include "host/tcp_connection.h"

#include <ws2tcpip.h>

#include <array>

#include "base/encoding.h"
#include "base/error.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "host/frame_reader.h"
#include "platform/system_error.h"

namespace quorvel {
namespace {

// Raised inside the thread when it is asked to stop, which is not a failure to report.
struct Stopped {};

std::string SocketErrorText(int code) {
  return SystemErrorText(static_cast<DWORD>(code));
}

}  // namespace

ConnectionInbox::ConnectionInbox(HWND window, UINT message)
    : window_(window), message_(message), room_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
  if (!room_) ThrowSystemError("CreateEvent");
}

void ConnectionInbox::Push(ConnectionEvent event) {
  bool announce = false;
  {
    const std::scoped_lock lock(mutex_);
    bytes_ += event.Data.size();
    events_.push_back(std::move(event));
    if (!full_ && bytes_ >= kMaxBytes) {
      full_ = true;
      ResetEvent(room_.Get());
    }
    announce = !std::exchange(announced_, true);
  }
  if (announce) PostMessageW(window_, message_, 0, 0);
}

void ConnectionInbox::Take(const std::function<bool(ConnectionEvent&)>& take) {
  const ULONGLONG start = GetTickCount64();
  {
    const std::scoped_lock lock(mutex_);
    // This is the message that was on its way.
    announced_ = false;
  }
  for (;;) {
    std::optional<ConnectionEvent> event;
    bool announce = false;
    {
      const std::scoped_lock lock(mutex_);
      if (events_.empty()) return;
      if (GetTickCount64() - start >= kSliceMs) break;
      event = std::move(events_.front());
      events_.pop_front();
      bytes_ -= event->Data.size();
      // Not at once: each turn is a call into the system for either side.
      if (full_ && bytes_ <= kMaxBytes / 2) {
        full_ = false;
        SetEvent(room_.Get());
      }
      // Before the event is handled: a taker that waits must see the next one arrive.
      announce = !events_.empty() && !std::exchange(announced_, true);
    }
    if (announce) PostMessageW(window_, message_, 0, 0);
    if (!take(*event)) return;
  }
  EndSlice();
}

void ConnectionInbox::EndSlice() {
  bool queued = false;
  {
    const std::scoped_lock lock(mutex_);
    queued = announced_;
  }
  // The message that was posted for a taker that waits would come before everything else: it is taken back, unless
  // a taker inside has already put a timer in its place.
  if (queued) {
    MSG message;
    if (!PeekMessageW(&message, window_, message_, message_, PM_REMOVE | PM_NOYIELD)) return;
  }
  // Input, painting, timers and other posted messages, the quit message among them.
  constexpr UINT kOthers = QS_INPUT | QS_PAINT | QS_TIMER | QS_POSTMESSAGE | QS_HOTKEY;
  {
    const std::scoped_lock lock(mutex_);
    announced_ = true;
  }
  if (HIWORD(GetQueueStatus(kOthers)) != 0 && SetTimer(window_, message_, USER_TIMER_MINIMUM, Resume)) return;
  PostMessageW(window_, message_, 0, 0);
}

void CALLBACK ConnectionInbox::Resume(HWND window, UINT, UINT_PTR message, DWORD) {
  KillTimer(window, message);
  PostMessageW(window, static_cast<UINT>(message), 0, 0);
}

bool ConnectionInbox::WaitForRoom(HANDLE stop) {
  {
    // Waiting is a call into the system, which the reader makes only when it must.
    const std::scoped_lock lock(mutex_);
    if (!full_) return true;
  }
  const std::array<HANDLE, 2> handles{stop, room_.Get()};
  // When both are set, the first one counts.
  return WaitForMultipleObjects(handles.size(), handles.data(), FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

WinsockSession::WinsockSession() {
  WSADATA data;
  if (const int code = WSAStartup(MAKEWORD(2, 2), &data); code != 0) ThrowSystemError("WSAStartup", code);
}

WinsockSession::~WinsockSession() {
  WSACleanup();
}

TcpConnection::TcpConnection(uint32_t id, std::string host, uint16_t port, uint32_t timeout_ms, size_t header_size,
                             std::shared_ptr<ConnectionInbox> inbox)
    : id_(id),
      host_(std::move(host)),
      port_(port),
      timeout_ms_(timeout_ms),
      header_size_(header_size),
      inbox_(std::move(inbox)),
      socket_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      network_(WSACreateEvent()) {
  if (socket_ == INVALID_SOCKET) ThrowSystemError("socket", WSAGetLastError());
  if (!stop_ || !network_) {
    closesocket(socket_);
    ThrowSystemError("CreateEvent");
  }
  thread_ = std::thread([this] { Run(); });
}

TcpConnection::~TcpConnection() {
  SetEvent(stop_.Get());
  thread_.join();
  closesocket(socket_);
}

void TcpConnection::Push(ConnectionEvent::Kind what, std::string data) {
  inbox_->Push({id_, what, std::move(data)});
}

void TcpConnection::Run() noexcept {
  try {
    Connect();
    Receive();
  } catch (const Stopped&) {
  } catch (const std::exception& error) {
    Push(ConnectionEvent::Kind::kClosed, error.what());
  } catch (...) {
    Push(ConnectionEvent::Kind::kClosed, "未知错误");
  }
}

void TcpConnection::Connect() {
  ADDRINFOW hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* found = nullptr;
  if (const int code = GetAddrInfoW(ToWide(host_).c_str(), std::to_wstring(port_).c_str(), &hints, &found); code != 0) {
    Push(ConnectionEvent::Kind::kConnectFailed, FormatText("找不到服务器 %s: %s", {host_, SocketErrorText(code)}));
    throw Stopped{};
  }
  const ScopeExit free_found([&] { FreeAddrInfoW(found); });

  if (WSAEventSelect(socket_, network_.Get(), FD_CONNECT | FD_READ | FD_CLOSE) != 0) {
    ThrowSystemError("WSAEventSelect", WSAGetLastError());
  }
  if (connect(socket_, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0) {
    Push(ConnectionEvent::Kind::kConnected);
    return;
  }
  if (const int code = WSAGetLastError(); code != WSAEWOULDBLOCK) {
    Push(ConnectionEvent::Kind::kConnectFailed, SocketErrorText(code));
    throw Stopped{};
  }
  const std::array<HANDLE, 2> handles{stop_.Get(), network_.Get()};
  for (const ULONGLONG deadline = GetTickCount64() + timeout_ms_;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    const DWORD woken = WaitForMultipleObjects(handles.size(), handles.data(), FALSE, left);
    if (woken == WAIT_OBJECT_0) throw Stopped{};
    if (woken == WAIT_TIMEOUT) {
      Push(ConnectionEvent::Kind::kTimedOut);
      throw Stopped{};
    }
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(socket_, network_.Get(), &events) != 0) {
      ThrowSystemError("WSAEnumNetworkEvents", WSAGetLastError());
    }
    if (events.lNetworkEvents & FD_CONNECT) {
      if (const int code = events.iErrorCode[FD_CONNECT_BIT]; code != 0) {
        Push(ConnectionEvent::Kind::kConnectFailed, SocketErrorText(code));
        throw Stopped{};
      }
      Push(ConnectionEvent::Kind::kConnected);
      // Data may have come with the connection already.
      if (events.lNetworkEvents & (FD_READ | FD_CLOSE)) SetEvent(network_.Get());
      return;
    }
  }
}

void TcpConnection::Receive() {
  FrameReader reader(header_size_);
  std::array<char, 16384> block;
  const std::array<HANDLE, 2> handles{stop_.Get(), network_.Get()};
  for (;;) {
    if (WaitForMultipleObjects(handles.size(), handles.data(), FALSE, INFINITE) == WAIT_OBJECT_0) throw Stopped{};
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(socket_, network_.Get(), &events) != 0) {
      ThrowSystemError("WSAEnumNetworkEvents", WSAGetLastError());
    }
    // Read until the socket has nothing more: a close may come together with the last data.
    for (;;) {
      const int count = recv(socket_, block.data(), block.size(), 0);
      if (count > 0) {
        for (std::string& frame : reader.Feed({block.data(), static_cast<size_t>(count)})) {
          if (!inbox_->WaitForRoom(stop_.Get())) throw Stopped{};
          Push(ConnectionEvent::Kind::kPacket, std::move(frame));
        }
        if (reader.Broken()) {
          Push(ConnectionEvent::Kind::kClosed, "服务器发来的数据不是有效的包");
          throw Stopped{};
        }
        continue;
      }
      if (count == 0) {
        Push(ConnectionEvent::Kind::kClosed, "连接被服务器关闭");
        throw Stopped{};
      }
      const int code = WSAGetLastError();
      if (code == WSAEWOULDBLOCK) break;
      Push(ConnectionEvent::Kind::kClosed, SocketErrorText(code));
      throw Stopped{};
    }
    if (events.lNetworkEvents & FD_CLOSE) {
      const int code = events.iErrorCode[FD_CLOSE_BIT];
      Push(ConnectionEvent::Kind::kClosed, code == 0 ? "连接被服务器关闭" : SocketErrorText(code));
      throw Stopped{};
    }
  }
}

void TcpConnection::Send(std::string_view bytes) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms_;
  while (!bytes.empty()) {
    const int count = send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (count > 0) {
      bytes.remove_prefix(static_cast<size_t>(count));
      continue;
    }
    if (const int code = WSAGetLastError(); code != WSAEWOULDBLOCK) {
      throw Error(FormatText("发送失败: %s", {SocketErrorText(code)}));
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) throw Error("发送超时");
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socket_, &writable);
    const auto left = static_cast<long>(deadline - now);
    timeval wait{left / 1000, (left % 1000) * 1000};
    select(0, nullptr, &writable, nullptr, &wait);
  }
}

}  // namespace quorvel
