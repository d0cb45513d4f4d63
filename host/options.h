// The command line of the stand-in host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

struct HostOptions {
  // The start parameters that the module reads; GBK.
  std::string UserId;
  std::string Password;
  // The host's own message boxes return at once, without being shown.
  bool Unattended = false;
  // Ends the program with code 0 after this long, also from inside a modal window.
  std::optional<uint32_t> ExitAfterMs;
  std::wstring TracePath;
  // A file that a test writes to ask what the host holds; the answer goes to the trace.
  std::wstring InspectPath;
};

// The arguments after the program's name. Throws an Error that says what is wrong.
HostOptions ParseOptions(const std::vector<std::wstring>& arguments);

// Whether the arguments ask for no message boxes, read before they are known to be right.
bool AsksUnattended(const std::vector<std::wstring>& arguments);

extern const char kUsageText[];

}  // namespace quorvel
