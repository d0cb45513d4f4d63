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

TcpConnection::State::State(uint32_t id, std::string host, uint16_t port, uint32_t timeout_ms, size_t header_size,
                            std::shared_ptr<ConnectionInbox> inbox)
    : Id(id),
      Host(std::move(host)),
      Port(port),
      TimeOutMs(timeout_ms),
      HeaderSize(header_size),
      Inbox(std::move(inbox)),
      Socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)),
      Stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      Network(WSACreateEvent()) {
  if (Socket == INVALID_SOCKET) ThrowSystemError("socket", WSAGetLastError());
  if (!Stop || !Network) {
    closesocket(Socket);
    ThrowSystemError("CreateEvent");
  }
}

TcpConnection::State::~State() {
  closesocket(Socket);
}

void TcpConnection::State::Push(ConnectionEvent::Kind what, std::string data) {
  Inbox->Push({Id, what, std::move(data)});
}

TcpConnection::TcpConnection(uint32_t id, std::string host, uint16_t port, uint32_t timeout_ms, size_t header_size,
                             std::shared_ptr<ConnectionInbox> inbox)
    : state_(std::make_shared<State>(id, std::move(host), port, timeout_ms, header_size, std::move(inbox))) {
  thread_ = std::thread([state = state_] { Run(state); });
}

TcpConnection::~TcpConnection() {
  SetEvent(state_->Stop.Get());
  // The thread marks the lookup before it looks at the stop event, and this side the other way round: either the
  // thread sees the stop and ends at once, or this side sees the lookup and leaves the thread to end by itself.
  if (state_->Resolving) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void TcpConnection::Run(const std::shared_ptr<State>& state) noexcept {
  try {
    Connect(*state);
    Receive(*state);
  } catch (const Stopped&) {
  } catch (const std::exception& error) {
    state->Push(ConnectionEvent::Kind::kClosed, error.what());
  } catch (...) {
    state->Push(ConnectionEvent::Kind::kClosed, "未知错误");
  }
}

void TcpConnection::Connect(State& state) {
  ADDRINFOW hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* found = nullptr;
  state.Resolving = true;
  if (WaitForSingleObject(state.Stop.Get(), 0) == WAIT_OBJECT_0) throw Stopped{};
  const int lookup = GetAddrInfoW(ToWide(state.Host).c_str(), std::to_wstring(state.Port).c_str(), &hints, &found);
  state.Resolving = false;
  // The connection may have gone meanwhile, without waiting for the lookup.
  if (WaitForSingleObject(state.Stop.Get(), 0) == WAIT_OBJECT_0) {
    if (lookup == 0) FreeAddrInfoW(found);
    throw Stopped{};
  }
  if (lookup != 0) {
    state.Push(ConnectionEvent::Kind::kConnectFailed,
               FormatText("找不到服务器 %s: %s", {state.Host, SocketErrorText(lookup)}));
    throw Stopped{};
  }
  const ScopeExit free_found([&] { FreeAddrInfoW(found); });

  if (WSAEventSelect(state.Socket, state.Network.Get(), FD_CONNECT | FD_READ | FD_CLOSE) != 0) {
    ThrowSystemError("WSAEventSelect", WSAGetLastError());
  }
  if (connect(state.Socket, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0) {
    state.Push(ConnectionEvent::Kind::kConnected);
    return;
  }
  if (const int code = WSAGetLastError(); code != WSAEWOULDBLOCK) {
    state.Push(ConnectionEvent::Kind::kConnectFailed, SocketErrorText(code));
    throw Stopped{};
  }
  const std::array<HANDLE, 2> handles{state.Stop.Get(), state.Network.Get()};
  for (const ULONGLONG deadline = GetTickCount64() + state.TimeOutMs;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    const DWORD woken = WaitForMultipleObjects(handles.size(), handles.data(), FALSE, left);
    if (woken == WAIT_OBJECT_0) throw Stopped{};
    if (woken == WAIT_TIMEOUT) {
      state.Push(ConnectionEvent::Kind::kTimedOut);
      throw Stopped{};
    }
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(state.Socket, state.Network.Get(), &events) != 0) {
      ThrowSystemError("WSAEnumNetworkEvents", WSAGetLastError());
    }
    if (events.lNetworkEvents & FD_CONNECT) {
      if (const int code = events.iErrorCode[FD_CONNECT_BIT]; code != 0) {
        state.Push(ConnectionEvent::Kind::kConnectFailed, SocketErrorText(code));
        throw Stopped{};
      }
      state.Push(ConnectionEvent::Kind::kConnected);
      // Data may have come with the connection already.
      if (events.lNetworkEvents & (FD_READ | FD_CLOSE)) SetEvent(state.Network.Get());
      return;
    }
  }
}

void TcpConnection::Receive(State& state) {
  FrameReader reader(state.HeaderSize);
  std::array<char, 16384> block;
  const std::array<HANDLE, 2> handles{state.Stop.Get(), state.Network.Get()};
  for (;;) {
    if (WaitForMultipleObjects(handles.size(), handles.data(), FALSE, INFINITE) == WAIT_OBJECT_0) throw Stopped{};
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(state.Socket, state.Network.Get(), &events) != 0) {
      ThrowSystemError("WSAEnumNetworkEvents", WSAGetLastError());
    }
    // Read until the socket has nothing more: a close may come together with the last data.
    for (;;) {
      const int count = recv(state.Socket, block.data(), block.size(), 0);
      if (count > 0) {
        for (std::string& frame : reader.Feed({block.data(), static_cast<size_t>(count)})) {
          if (!state.Inbox->WaitForRoom(state.Stop.Get())) throw Stopped{};
          state.Push(ConnectionEvent::Kind::kPacket, std::move(frame));
        }
        if (reader.Broken()) {
          state.Push(ConnectionEvent::Kind::kClosed, "服务器发来的数据不是有效的包");
          throw Stopped{};
        }
        continue;
      }
      if (count == 0) {
        state.Push(ConnectionEvent::Kind::kClosed, "连接被服务器关闭");
        throw Stopped{};
      }
      const int code = WSAGetLastError();
      if (code == WSAEWOULDBLOCK) break;
      state.Push(ConnectionEvent::Kind::kClosed, SocketErrorText(code));
      throw Stopped{};
    }
    if (events.lNetworkEvents & FD_CLOSE) {
      const int code = events.iErrorCode[FD_CLOSE_BIT];
      state.Push(ConnectionEvent::Kind::kClosed, code == 0 ? "连接被服务器关闭" : SocketErrorText(code));
      throw Stopped{};
    }
  }
}

void TcpConnection::Send(std::string_view bytes) {
  const ULONGLONG deadline = GetTickCount64() + state_->TimeOutMs;
  while (!bytes.empty()) {
    const int count = send(state_->Socket, bytes.data(), static_cast<int>(bytes.size()), 0);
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
    FD_SET(state_->Socket, &writable);
    const auto left = static_cast<long>(deadline - now);
    timeval wait{left / 1000, (left % 1000) * 1000};
    select(0, nullptr, &writable, nullptr, &wait);
  }
}

}  // namespace quorvel
