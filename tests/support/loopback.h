// Peers on 127.0.0.1 for tests that talk over real sockets: scripted servers, proxies of the system, and a way to
// wait for a condition while the thread's messages are handled.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/unique_handle.h"

namespace quorvel {

// A port that nothing listens on at the moment.
uint16_t FreeLoopbackPort();

// Handles the messages of this thread until the condition holds; false when it still does not after `limit_ms`,
// which only keeps a broken test from hanging.
bool PumpMessagesUntil(const std::function<bool()>& condition, uint32_t limit_ms = 30'000);

// Listens on a port of its own and runs the script for each connection, on a thread of its own. A connection is
// closed when its script returns, or when the peer goes.
class ScriptedPeer {
 public:
  using Script = std::function<void(uintptr_t connection)>;

  explicit ScriptedPeer(Script script);
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;
  ~ScriptedPeer();

  uint16_t Port() const { return port_; }
  int Connections() const { return connections_; }

  // For scripts. A read that the client's close cuts short gives what came.
  static std::string Read(uintptr_t connection, size_t count);
  static void Write(uintptr_t connection, std::string_view bytes);
  // Waits until the client closes the connection, and returns what it still sent.
  static std::string ReadToEnd(uintptr_t connection);

 private:
  Script script_;
  uintptr_t listener_;
  uint16_t port_ = 0;
  std::atomic<int> connections_ = 0;
  std::mutex mutex_;
  std::vector<uintptr_t> open_;
  std::vector<std::thread> handlers_;
  std::thread thread_;
};

// The path that the system's own programs know a file by; the file must lie on the drive that maps the root.
std::string UnixPath(const std::filesystem::path& path);
// The project's folder, which holds demo/ with the practice servers.
std::filesystem::path ProjectFolder();

// A program of the system (not of Windows), started for the test and ended by its process id when the test ends.
// The command line is the system's: words apart at blanks, no quoting.
class SystemProgram {
 public:
  explicit SystemProgram(const std::string& command_line);
  SystemProgram(const SystemProgram&) = delete;
  SystemProgram& operator=(const SystemProgram&) = delete;
  ~SystemProgram();

  // Waits until the program accepts connections on the port. When it is ended, the port is waited for too, until it
  // no longer takes connections: the system may end the program a moment after it was told.
  void WaitForPort(uint16_t port);

 private:
  std::string program_;
  UniqueKernelHandle process_;
  // Where the shell that starts the program writes its process id, which the program keeps.
  std::filesystem::path pid_file_;
  uint16_t port_ = 0;
};

// One of the practice servers of demo/ (such as "news_server.py"), serving on the port until the test ends it, with
// the further arguments; returns once it accepts connections.
std::unique_ptr<SystemProgram> StartPracticeServer(const std::string& script, uint16_t port,
                                                   const std::string& arguments);

}  // namespace quorvel
