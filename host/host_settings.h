// "Host.ini", the stand-in host's settings, in the program's directory:
//   [Trade], [Market], [Report], [WareParam], [Operation]: Name, Host, Port, TimeOut (ms), LoginParams, KeepAlive
//     (ms between keep-alive packets, 0 for none), and Server1, Server2, ... = name,host,port for the further servers
//     that the speed test lists after the first one;
//   [Host]: Version, Ident, AgreementURL, MarketFlag, ShowLastLogin, PlainMode;
//   [Lines]: the names of the access lines, one a key; [Values]: named values that the host holds from the start;
//   [Words] and [Replacements]: the word dictionary; [Colors]: skin colours by key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "base/text.h"

namespace quorvel {

struct HostServer {
  std::string Name;
  std::string Host;
  int32_t Port = 0;
  // An address such as "tcp://host:port/" that the speed test reads in place of the host and port; mostly empty.
  std::string Url;
};

struct HostChannelSettings {
  std::string Section;
  std::string Name;
  std::string Host;
  int32_t Port = 0;
  int32_t TimeOutMs = 10000;
  std::string LoginParams;
  int32_t KeepAliveMs = 30000;
  // The server above first, then the further ones.
  std::vector<HostServer> Servers;
};

struct HostSettings {
  // Trade, Market, Report, WareParam, Operation: the first four are channels.
  std::vector<HostChannelSettings> Servers;
  std::string Version;
  std::string Ident;
  std::string AgreementURL;
  bool MarketFlag = false;
  bool ShowLastLogin = true;
  bool PlainMode = false;
  TStringList Lines;
  std::vector<IniFile::Entry> Values;
  std::vector<IniFile::Entry> Words;
  std::vector<IniFile::Entry> Replacements;
  std::vector<IniFile::Entry> Colors;

  const HostChannelSettings& Server(std::string_view section) const;
};

inline constexpr const char* kServerSections[] = {"Trade", "Market", "Report", "WareParam", "Operation"};
inline constexpr const char* kChannelNames[] = {"Trade", "Market", "Report", "WareParam"};

// Throws an Error when the file is missing.
HostSettings ReadHostSettings(const std::filesystem::path& path);

}  // namespace quorvel
