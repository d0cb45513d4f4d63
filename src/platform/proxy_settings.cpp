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
  // A file that holds every value already is left alone: so a file that cannot be written (read-only, held open)
  // fails no save that changes nothing.
  bool changed = false;
  const auto write = [&](std::string_view key, const std::string& value) {
    if (ini.ReadVerbatim(kSection, key) == value) return;
    ini.WriteString(kSection, key, value);
    changed = true;
  };
  write("UseSocks", settings.UseSocks ? "1" : "0");
  write("SocksType", std::to_string(settings.SocksType));
  write("SocksHost", settings.SocksHost);
  write("SocksPort", std::to_string(settings.SocksPort));
  write("SocksAuth", settings.SocksAuth ? "1" : "0");
  // Only what a load would read back: with either switch off, earlier credentials stay in the file as they were.
  if (settings.UseSocks && settings.SocksAuth) {
    write("SocksUsername", settings.SocksUsername);
    // Protecting the same password again gives other bytes: a stored one that still opens to it stays.
    const std::optional<std::string> stored = ini.ReadVerbatim(kSection, "SocksPassword");
    const bool kept =
        stored && StartsWithText(*stored, kProtectedMark) && PasswordFromText(*stored) == settings.SocksPassword;
    if (!kept) write("SocksPassword", ProtectedPasswordText(settings.SocksPassword));
  }
  if (changed) ini.Save();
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
