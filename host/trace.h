// The host's trace: one UTF-8 line per event, written through at once, so that a test reads it while the host runs
// and nothing is lost when the host ends abruptly. Without a file it writes nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/unique_handle.h"

namespace quorvel {

class Trace {
 public:
  Trace() = default;
  // Throws an Error when the file cannot be made.
  explicit Trace(const std::filesystem::path& path);

  // The value of a name that holds a password is written as ***.
  void Value(std::string_view name, std::string_view text);
  void Code(uint32_t code);
  void Message(std::string_view text) { Line("message", text); }
  void Error(std::string_view text) { Line("error", text); }
  void Notice(std::string_view text) { Line("notice", text); }
  void Log(std::string_view text) { Line("log", text); }
  void Wait(std::string_view text) { Line("wait", text); }
  void Packet(std::string_view channel, uint16_t type, std::string_view body);

  // GBK text in; carriage returns and line feeds become \r and \n, so that every event stays one line.
  void Line(std::string_view kind, std::string_view text);

 private:
  std::mutex mutex_;
  UniqueHandle<HANDLE, CloseHandle> file_;
};

bool NamesPassword(std::string_view name);

}  // namespace quorvel
