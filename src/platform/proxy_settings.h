// The proxy that the module's own connections go through, as "Proxy.ini" beside the module describes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

inline constexpr std::string_view kProxyFileName = "Proxy.ini";

// The kinds of proxy in "SocksType".
enum ProxyKind : uint8_t { kProxySocks4 = 0, kProxySocks4A = 1, kProxySocks5 = 2, kProxyHttp = 3 };

// The field names are the keys of the file's section "SocksParam".
struct TProxySettings {
  bool UseSocks = false;
  uint8_t SocksType = 0;
  std::string SocksHost;
  int32_t SocksPort = 0;
  bool SocksAuth = false;
  std::string SocksUsername;
  std::string SocksPassword;
};

// The one record of the module: zero until the first load, then what the file last held. No lock: it is read and
// written on the user-interface thread only.
extern TProxySettings ProxySettings;

// Reads the file of that name beside the module into ProxySettings. A missing file, section or key gives its
// default. The user name and password are read only when both "UseSocks" and "SocksAuth" are set.
void LoadProxySettings(std::string_view file_name);
// Writes ProxySettings to that file, the password protected for the current user. The user name and password are
// written only when both "UseSocks" and "SocksAuth" are set; other keys of the file keep their values. Nothing is
// written when the file holds every value already. Throws an Error that names the file and the cause when the file
// cannot be written.
void SaveProxySettings(std::string_view file_name);

// The text that "SocksPassword" holds for a password, and back. A value that is not in the protected form is the
// password itself, as older files hold it.
std::string ProtectedPasswordText(std::string_view password);
std::string PasswordFromText(std::string_view text);

}  // namespace quorvel
