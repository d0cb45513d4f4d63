#include "platform/proxy_settings.h"

#include "base/encoding.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "base/text.h"
#include "platform/data_protection.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

constexpr std::string_view kSection = "SocksParam";
// Marks a protected password; the protected bytes follow in hexadecimal.
constexpr std::string_view kProtectedMark = "DPAPI:";

std::filesystem::path SettingsPath(std::string_view file_name) {
  return GetModuleFilePath().parent_path() / PathFromText(file_name);
}

}  // namespace

TProxySettings ProxySettings;

void LoadProxySettings(std::string_view file_name) {
  const IniFile ini(SettingsPath(file_name));
  TProxySettings& settings = ProxySettings;
  settings.UseSocks = ini.ReadBool(kSection, "UseSocks", false);
  // A number above 3 is the default kind; a negative one keeps its low byte, which names no kind.
  const int32_t type = ini.ReadInteger(kSection, "SocksType", kProxySocks5);
  settings.SocksType = type > kProxyHttp ? uint8_t{kProxySocks5} : static_cast<uint8_t>(type);
  settings.SocksUsername.clear();
  settings.SocksPassword.clear();
  // The texts keep their blanks here; the client trims them where it uses them.
  settings.SocksHost = ini.ReadVerbatim(kSection, "SocksHost").value_or("");
  if (settings.SocksHost.empty()) settings.SocksHost = "127.0.0.1";
  settings.SocksPort = ini.ReadInteger(kSection, "SocksPort", 1080);
  settings.SocksAuth = ini.ReadBool(kSection, "SocksAuth", false);
  if (settings.UseSocks && settings.SocksAuth) {
    settings.SocksUsername = ini.ReadVerbatim(kSection, "SocksUsername").value_or("");
    settings.SocksPassword = PasswordFromText(ini.ReadVerbatim(kSection, "SocksPassword").value_or(""));
  }
}

void SaveProxySettings(std::string_view file_name) {
  const TProxySettings& settings = ProxySettings;
  IniFile ini(SettingsPath(file_name));
  ini.WriteBool(kSection, "UseSocks", settings.UseSocks);
  ini.WriteInteger(kSection, "SocksType", settings.SocksType);
  ini.WriteString(kSection, "SocksHost", settings.SocksHost);
  ini.WriteInteger(kSection, "SocksPort", settings.SocksPort);
  ini.WriteBool(kSection, "SocksAuth", settings.SocksAuth);
  // Only what a load would read back: with either switch off, earlier credentials stay in the file as they were.
  if (settings.UseSocks && settings.SocksAuth) {
    ini.WriteString(kSection, "SocksUsername", settings.SocksUsername);
    ini.WriteString(kSection, "SocksPassword", ProtectedPasswordText(settings.SocksPassword));
  }
  ini.Save();
}

std::string ProtectedPasswordText(std::string_view password) {
  if (password.empty()) return {};
  return std::string(kProtectedMark) + ToHex(Protect(password));
}

std::string PasswordFromText(std::string_view text) {
  if (!StartsWithText(text, kProtectedMark)) return std::string(text);
  const auto bytes = FromHex(text.substr(kProtectedMark.size()));
  if (!bytes) return std::string(text);
  // Protected for another user or machine: there is no password to be had from it.
  return Unprotect(*bytes).value_or("");
}

}  // namespace quorvel
