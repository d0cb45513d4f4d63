#include "platform/tcp_socket.h"

#include <ws2tcpip.h>

#include <array>
#include <memory>
#include <mutex>
#include <utility>

#include "base/encoding.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/system_error.h"

namespace quorvel {
namespace {

constexpr long kAllEvents = FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE;

// Winsock stays started for the life of the process: sockets may be in use until it ends.
void StartWinsock() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    if (const int code = WSAStartup(MAKEWORD(2, 2), &data); code != 0) ThrowSystemError("WSAStartup", code);
  });
}

UniqueKernelHandle NewEvent() {
  UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) ThrowSystemError("CreateEvent");
  return event;
}

struct AddressFreer {
  void operator()(ADDRINFOW* list) const { FreeAddrInfoW(list); }
};
using AddressList = std::unique_ptr<ADDRINFOW, AddressFreer>;

ADDRINFOW StreamHints(int flags) {
  ADDRINFOW hints{};
  hints.ai_flags = flags;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  return hints;
}

// At most this many names are looked up at once in the process, those given up included: a system whose name service
// never answers would otherwise gather a thread for every connect to a name. A connect waits for its turn within its
// deadline.
constexpr LONG kMostLookups = 64;

HANDLE LookupTurns() {
  static const HANDLE turns = CreateSemaphoreW(nullptr, kMostLookups, kMostLookups, nullptr);
  return turns;
}

// A name's resolution knows no time-out and cannot be cut short, so it runs on a thread of its own, which the connect
// waits for only until its deadline or an abort. One that is given up goes on by itself, holding the library and its
// turn, and frees what it finds.
struct TResolution {
  std::wstring host;
  std::wstring port;
  UniqueKernelHandle done = NewEvent();
  HMODULE library = nullptr;
  int code = 0;
  AddressList found;

  static DWORD WINAPI Run(void* raw) {
    HMODULE library = nullptr;
    {
      const std::unique_ptr<std::shared_ptr<TResolution>> holder(static_cast<std::shared_ptr<TResolution>*>(raw));
      TResolution& resolution = **holder;
      library = resolution.library;
      const ADDRINFOW hints = StreamHints(0);
      ADDRINFOW* found = nullptr;
      resolution.code = GetAddrInfoW(resolution.host.c_str(), resolution.port.c_str(), &hints, &found);
      resolution.found.reset(found);
      SetEvent(resolution.done.Get());
    }
    ReleaseSemaphore(LookupTurns(), 1, nullptr);
    FreeLibraryAndExitThread(library, 0);
  }
};

// The host's addresses. `peer` names the connection in the errors; an abort, which sets `aborted`, and the deadline
// end the wait.
AddressList Resolve(const std::string& host, uint16_t port, Deadline deadline, HANDLE aborted,
                    const std::string& peer) {
  const std::wstring wide_host = ToWide(host);
  const std::wstring wide_port = std::to_wstring(port);
  // An address in figures needs nobody to ask.
  const ADDRINFOW numeric = StreamHints(AI_NUMERICHOST);
  ADDRINFOW* found = nullptr;
  if (GetAddrInfoW(wide_host.c_str(), wide_port.c_str(), &numeric, &found) == 0) return AddressList(found);

  auto resolution = std::make_shared<TResolution>();
  resolution->host = wide_host;
  resolution->port = wide_port;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&TResolution::Run),
                          &resolution->library)) {
    ThrowSystemError("GetModuleHandleEx");
  }
  auto holder = std::make_unique<std::shared_ptr<TResolution>>(resolution);
  const HANDLE turns = LookupTurns();
  if (!turns) {
    const DWORD code = GetLastError();
    FreeLibrary(resolution->library);
    ThrowSystemError("CreateSemaphore", code);
  }
  const std::array waits{aborted, turns};
  const DWORD turn = WaitForMultipleObjects(waits.size(), waits.data(), FALSE, deadline.Remaining());
  if (turn != WAIT_OBJECT_0 + 1) {
    const DWORD code = GetLastError();
    FreeLibrary(resolution->library);
    if (turn == WAIT_OBJECT_0) throw Error(FormatText("连接[%s]已被中断", {peer}));
    if (turn == WAIT_TIMEOUT) throw Error(FormatText("连接[%s]超时", {peer}));
    ThrowSystemError("WaitForMultipleObjects", code);
  }
  const UniqueKernelHandle thread(CreateThread(nullptr, 0, &TResolution::Run, holder.get(), 0, nullptr));
  if (!thread) {
    const DWORD code = GetLastError();
    ReleaseSemaphore(turns, 1, nullptr);
    FreeLibrary(resolution->library);
    ThrowSystemError("CreateThread", code);
  }
  holder.release();
  const std::array handles{aborted, resolution->done.Get()};
  const DWORD result = WaitForMultipleObjects(handles.size(), handles.data(), FALSE, deadline.Remaining());
  if (result == WAIT_OBJECT_0) throw Error(FormatText("连接[%s]已被中断", {peer}));
  if (result == WAIT_TIMEOUT) throw Error(FormatText("连接[%s]超时", {peer}));
  if (result != WAIT_OBJECT_0 + 1) ThrowSystemError("WaitForMultipleObjects");
  if (resolution->code != 0) {
    throw Error(FormatText("无法解析主机名[%s]: %s", {peer, SystemErrorText(static_cast<DWORD>(resolution->code))}));
  }
  return std::move(resolution->found);
}

}  // namespace

Deadline Deadline::After(int32_t milliseconds) {
  Deadline deadline;
  if (milliseconds >= 0) {
    deadline.at_ = GetTickCount64() + static_cast<uint64_t>(milliseconds);
    deadline.endless_ = false;
  }
  return deadline;
}

DWORD Deadline::Remaining() const {
  if (endless_) return INFINITE;
  const uint64_t now = GetTickCount64();
  return now >= at_ ? 0 : static_cast<DWORD>(at_ - now);
}

TcpSocket::TcpSocket() : network_event_(NewEvent()), aborted_event_(NewEvent()) {
  StartWinsock();
}

TcpSocket::~TcpSocket() {
  Close();
}

void TcpSocket::Connect(const std::string& host, uint16_t port, Deadline deadline) {
  Close();
  peer_ = host + ":" + std::to_string(port);
  if (aborted_) throw Error(FormatText("连接[%s]已被中断", {peer_}));

  const AddressList addresses = Resolve(host, port, deadline, aborted_event_.Get(), peer_);
  const ADDRINFOW* found = addresses.get();

  socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket_ == INVALID_SOCKET) Fail("无法创建套接字", WSAGetLastError());
  ResetEvent(network_event_.Get());
  if (WSAEventSelect(socket_, network_event_.Get(), kAllEvents) != 0) Fail("WSAEventSelect", WSAGetLastError());

  if (connect(socket_, found->ai_addr, static_cast<int>(found->ai_addrlen)) != 0) {
    if (const int code = WSAGetLastError(); code != WSAEWOULDBLOCK) Fail("连接失败", code);
    for (;;) {
      const WSANETWORKEVENTS events = Wait(FD_CONNECT, deadline);
      if (events.lNetworkEvents & FD_CONNECT) {
        if (const int code = events.iErrorCode[FD_CONNECT_BIT]; code != 0) Fail("连接失败", code);
        break;
      }
    }
  }
  // An abort that came while the connect completed still wins.
  if (aborted_) throw Error(FormatText("连接[%s]已被中断", {peer_}));
  open_ = true;
}

size_t TcpSocket::Send(std::string_view bytes, Deadline deadline) {
  if (bytes.empty()) return 0;
  for (;;) {
    const int sent = send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (sent >= 0) return static_cast<size_t>(sent);
    if (const int code = WSAGetLastError(); code != WSAEWOULDBLOCK) Fail("发送失败", code);
    Wait(FD_WRITE | FD_CLOSE, deadline);
  }
}

void TcpSocket::SendAll(std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) bytes.remove_prefix(Send(bytes, deadline));
}

size_t TcpSocket::Receive(std::span<char> buffer, Deadline deadline) {
  for (;;) {
    const int received = recv(socket_, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (received >= 0) return static_cast<size_t>(received);
    if (const int code = WSAGetLastError(); code != WSAEWOULDBLOCK) Fail("接收失败", code);
    Wait(FD_READ | FD_CLOSE, deadline);
  }
}

std::string TcpSocket::ReceiveExact(size_t count, Deadline deadline) {
  std::string bytes(count, '\0');
  for (size_t done = 0; done < count;) {
    const size_t received = Receive(std::span(bytes).subspan(done), deadline);
    if (received == 0) throw Error(FormatText("连接[%s]被对方关闭", {peer_}));
    done += received;
  }
  return bytes;
}

void TcpSocket::Close() {
  open_ = false;
  if (socket_ != INVALID_SOCKET) closesocket(std::exchange(socket_, INVALID_SOCKET));
}

void TcpSocket::Abort() {
  aborted_ = true;
  open_ = false;
  SetEvent(aborted_event_.Get());
}

WSANETWORKEVENTS TcpSocket::Wait(long wanted, Deadline deadline) {
  const std::array handles{aborted_event_.Get(), network_event_.Get()};
  for (;;) {
    const DWORD result = WaitForMultipleObjects(handles.size(), handles.data(), FALSE, deadline.Remaining());
    if (result == WAIT_OBJECT_0) throw Error(FormatText("连接[%s]已被中断", {peer_}));
    if (result == WAIT_TIMEOUT) throw Error(FormatText("连接[%s]超时", {peer_}));
    if (result != WAIT_OBJECT_0 + 1) ThrowSystemError("WaitForMultipleObjects");
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(socket_, network_event_.Get(), &events) != 0)
      Fail("WSAEnumNetworkEvents", WSAGetLastError());
    if (events.lNetworkEvents & wanted) return events;
  }
}

void TcpSocket::Fail(std::string_view action, int code) const {
  throw Error(FormatText("%s[%s]: %s", {action, peer_, SystemErrorText(static_cast<DWORD>(code))}));
}

}  // namespace quorvel
