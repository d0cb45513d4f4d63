// The module's own settings: section "Settings" of the INI file beside the library. Each must match what the servers
// and the stored files use, so a key that is missing or blank keeps its default.
#pragma once

#include <filesystem>
#include <string>

namespace quorvel {

struct TModuleSettings {
  // The scrambler key of the trade and file packet filters.
  std::string PacketKey = "20591357";
  // The scrambler key of scrambled XML files.
  std::string XmlKey = "Mox8831";
  // The market login's credentials when the channel gives none.
  std::string AnonymousUserName = "YTCULCJN";
  std::string AnonymousPassword = "TRELMOVS";

  // A missing or unreadable file gives the defaults.
  static TModuleSettings Load(const std::filesystem::path& ini_file);
};

}  // namespace quorvel
