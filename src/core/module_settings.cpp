#include "core/module_settings.h"

#include <array>

#include "base/ini_file.h"
#include "base/text.h"

namespace quorvel {

TModuleSettings TModuleSettings::Load(const std::filesystem::path& ini_file) {
  TModuleSettings settings;
  const IniFile ini(ini_file);
  const std::array<std::pair<std::string_view, std::string*>, 4> keys{{
      {"PacketKey", &settings.PacketKey},
      {"XmlKey", &settings.XmlKey},
      {"AnonymousUserName", &settings.AnonymousUserName},
      {"AnonymousPassword", &settings.AnonymousPassword},
  }};
  for (const auto& [key, value] : keys) {
    if (std::string text = ini.ReadString("Settings", key); !IsBlankText(text)) *value = std::move(text);
  }
  return settings;
}

}  // namespace quorvel
