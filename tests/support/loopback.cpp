/*
 * Gives tests real counterparts on the loopback address: socket scripts that run inside the test
 * process, and programs of the underlying system started through its shell. ScriptedPeer has one
 * thread that accepts and one more for each connection, and its destructor depends on ending them
 * in that order before it closes the sockets. SystemProgram learns the program's process id from a
 * file that the shell writes, and its destructor uses that id to end the program.
 * StartPracticeServer joins the parts: it builds the command line, starts the program and waits
 * for its port.
 */
#include "support/loopback.h"

#include "platform/win32.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

SOCKET BoundSocket(uint16_t port) {
  // A static local is initialised once even when several threads arrive together, so Winsock is
  // started a single time and the result is kept for later calls.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("WSAStartup failed");
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) throw std::runtime_error("socket failed: " + std::to_string(WSAGetLastError()));
  const sockaddr_in address = Loopback(port);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    throw std::runtime_error("bind failed: " + std::to_string(WSAGetLastError()));
  }
  return socket;
}

// Needed after binding to port 0, where the system picks the number and only the socket knows it.
uint16_t PortOf(SOCKET socket) {
  sockaddr_in address{};
  int size = sizeof(address);
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// Makes a full connection and drops it at once, so the server being tested for sees a client that
// comes and goes without sending.
bool Accepts(uint16_t port) {
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const sockaddr_in address = Loopback(port);
  const bool connected = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  closesocket(socket);
  return connected;
}

}  // namespace

uint16_t FreeLoopbackPort() {
  const SOCKET socket = BoundSocket(0);
  const uint16_t port = PortOf(socket);
  // Closed again so that the caller, or a program it starts, can bind the port itself.
  closesocket(socket);
  return port;
}

bool PumpMessagesUntil(const std::function<bool()>& condition, uint32_t limit_ms) {
  const uint64_t end = GetTickCount64() + limit_ms;
  // The condition is tested before the time, so one that already holds gives true even with a
  // limit of 0.
  while (!condition()) {
    const uint64_t now = GetTickCount64();
    if (now >= end) return false;
    // Waits 20 ms at most, since another thread may fulfil the condition without any message
    // arriving here. With 7 ms left it waits 7; the check above keeps the subtraction from
    // wrapping below zero.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<uint64_t>(end - now, 20), QS_ALLINPUT);
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

ScriptedPeer::ScriptedPeer(Script script) : script_(std::move(script)), listener_(BoundSocket(0)) {
  port_ = PortOf(listener_);
  // Listening starts before the thread does, so a client can connect as soon as the constructor
  // returns, even if accept has not been reached.
  listen(listener_, SOMAXCONN);
  thread_ = std::thread([this] {
    for (;;) {
      const SOCKET connection = accept(listener_, nullptr, nullptr);
      if (connection == INVALID_SOCKET) return;
      ++connections_;
      const std::scoped_lock lock(mutex_);
      open_.push_back(connection);
      handlers_.emplace_back([this, connection] {
        // An exception that leaves a thread's function ends the whole process, so none may get
        // past this point.
        try {
          script_(connection);
        } catch (...) {
          // A script ends early when the client goes; the test sees that on its own side.
        }
        // Only shut down, not closed: the number stays in open_ and is closed once, by the
        // destructor. Closed here, it could be given to a new socket that the destructor would
        // then hit.
        shutdown(connection, SD_BOTH);
      });
    }
  });
}

// Closing the listener ends the accept that the thread waits in, and shutting the connections down ends the scripts'
// reads.
ScriptedPeer::~ScriptedPeer() {
  closesocket(listener_);
  // After this join nothing adds to open_ or handlers_, so the loops below need no lock.
  thread_.join();
  for (const uintptr_t connection : open_) shutdown(connection, SD_BOTH);
  for (std::thread& handler : handlers_) handler.join();
  // Closing waits until the scripts have returned, so none of them uses a number that is no longer
  // its own.
  for (const uintptr_t connection : open_) closesocket(connection);
}

std::string ScriptedPeer::Read(uintptr_t connection, size_t count) {
  std::string bytes(count, '\0');
  size_t done = 0;
  while (done < count) {
    const int received = recv(connection, bytes.data() + done, static_cast<int>(count - done), 0);
    // One recv may bring only part: for a count of 10 it may give 4 and then 6. Zero means that
    // the peer has closed, a negative result an error, and both end the read.
    if (received <= 0) break;
    done += received;
  }
  bytes.resize(done);
  return bytes;
}

void ScriptedPeer::Write(uintptr_t connection, std::string_view bytes) {
  send(connection, bytes.data(), static_cast<int>(bytes.size()), 0);
}

std::string ScriptedPeer::ReadToEnd(uintptr_t connection) {
  std::string bytes;
  char block[4096];
  for (int received; (received = recv(connection, block, sizeof(block), 0)) > 0;) bytes.append(block, received);
  return bytes;
}

std::string UnixPath(const std::filesystem::path& path) {
  std::string text = PathToText(std::filesystem::absolute(path));
  if (text.size() < 2 || (text[0] != 'Z' && text[0] != 'z') || text[1] != ':') {
    throw std::runtime_error("not on the drive of the root: " + text);
  }
  // Drops the drive and turns the separators: "Z:\tmp\a.txt" becomes "/tmp/a.txt".
  text.erase(0, 2);
  std::ranges::replace(text, '\\', '/');
  return text;
}

std::filesystem::path ProjectFolder() {
  // The test programs are in build/windows/bin.
  return GetProgramFilePath().parent_path().parent_path().parent_path().parent_path();
}

namespace {

UniqueKernelHandle StartProcess(const std::string& command_line) {
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line it is given, so it needs a buffer of its own
  // that can be changed.
  std::wstring line = ToWide(command_line);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    throw std::runtime_error("cannot start " + command_line);
  }
  CloseHandle(process.hThread);
  return UniqueKernelHandle(process.hProcess);
}

}  // namespace

SystemProgram::SystemProgram(const std::string& command_line)
    : program_(command_line.substr(0, command_line.find(' '))) {
  std::random_device random;
  pid_file_ = "Z:/tmp/quorvel-program-" + std::to_string(random()) + std::to_string(random());
  // A file left under this name would give the destructor a wrong process id.
  std::error_code ignored;
  std::filesystem::remove(pid_file_, ignored);
  // The shell reads the words of the command unquoted, so each backslash goes to it doubled.
  std::string words;
  for (const char c : command_line) words += c == '\\' ? std::string(2, c) : std::string(1, c);
  // The shell writes its own id and then exec turns that same process into the program. Without
  // exec the id could remain that of a waiting shell, and ending it would leave the program
  // running.
  process_ = StartProcess("/bin/sh -c \"echo $$ >" + UnixPath(pid_file_) + "; exec " + words + "\"");
}

SystemProgram::~SystemProgram() {
  const uint64_t end = GetTickCount64() + 10'000;
  std::string pid;
  std::error_code ignored;
  // A test may end before the shell has written the file, so a missing or still empty file is read
  // again for up to 10 seconds.
  while (pid.empty() && GetTickCount64() < end) {
    if (std::filesystem::exists(pid_file_, ignored)) pid = Trim(ReadWholeFile(pid_file_));
    if (pid.empty()) Sleep(10);
  }
  // Only the program that this shell became is ended: its command line must still name the program.
  const std::filesystem::path command = "Z:/proc/" + pid + "/cmdline";
  // The system can give the id of a program that has already ended to another process, which must
  // not be ended in its place.
  if (!pid.empty() && std::ranges::all_of(pid, IsDigit) && std::filesystem::exists(command, ignored) &&
      ReadWholeFile(command).find(program_) != std::string::npos) {
    const UniqueKernelHandle kill = StartProcess("/bin/kill " + pid);
    WaitForSingleObject(kill.Get(), 10'000);
  }
  WaitForSingleObject(process_.Get(), 10'000);
  while (port_ != 0 && Accepts(port_) && GetTickCount64() < end) Sleep(10);
  std::filesystem::remove(pid_file_, ignored);
}

std::unique_ptr<SystemProgram> StartPracticeServer(const std::string& script, uint16_t port,
                                                   const std::string& arguments) {
  auto server = std::make_unique<SystemProgram>("/usr/bin/python3 " + UnixPath(ProjectFolder() / "demo" / script) +
                                                " --until-killed --port " + std::to_string(port) + " " + arguments);
  // If the wait throws, the unique_ptr destroys the server object, and its destructor ends the
  // program.
  server->WaitForPort(port);
  return server;
}

void SystemProgram::WaitForPort(uint16_t port) {
  // Set before the wait, so the destructor also watches the port of a program that never came to
  // listen in time.
  port_ = port;
  const uint64_t end = GetTickCount64() + 30'000;
  while (!Accepts(port)) {
    // A zero timeout only asks whether the process has ended, so a program that fails at its start
    // is reported at once and not after 30 seconds.
    if (WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0) throw std::runtime_error("the program ended");
    if (GetTickCount64() > end) throw std::runtime_error("the program does not listen");
    Sleep(20);
  }
}

}  // namespace quorvel
