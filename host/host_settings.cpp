/*
 * Reads the ini file into one HostSettings: a channel record for each name in kServerSections, in
 * that order, then the host's own fields and the entry lists as they stand. A missing file ends
 * the reading with an Error, while numbers and flags fall back to the defaults handed to the
 * reads.
 */
#include "host/host_settings.h"

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"

namespace quorvel {
namespace {

HostChannelSettings ReadServer(const IniFile& ini, const char* section) {
  HostChannelSettings server;
  server.Section = section;
  server.Name = ini.ReadString(section, "Name", section);
  server.Host = ini.ReadString(section, "Host", "127.0.0.1");
  server.Port = ini.ReadInteger(section, "Port", 0);
  server.TimeOutMs = ini.ReadInteger(section, "TimeOut", server.TimeOutMs);
  server.LoginParams = ini.ReadString(section, "LoginParams");
  server.KeepAliveMs = ini.ReadInteger(section, "KeepAlive", server.KeepAliveMs);
  // The section's own address goes in first, so the list holds at least one server.
  server.Servers.push_back({server.Name, server.Host, server.Port});
  // The numbering must have no gap: with Server1 and Server3 present, reading stops at the missing
  // Server2 and Server3 is not listed.
  for (int n = 1;; ++n) {
    const std::string entry = ini.ReadString(section, "Server" + std::to_string(n));
    if (entry.empty()) break;
    const auto fields = Split(entry, ',');
    HostServer further;
    // Fields left out keep their defaults: "B,h,7001" gives Name B, Host h, Port 7001 and an empty
    // Url. A port that does not parse becomes 0.
    if (fields.size() > 0) further.Name = Trim(fields[0]);
    if (fields.size() > 1) further.Host = Trim(fields[1]);
    if (fields.size() > 2) further.Port = ParseInt(fields[2]).value_or(0);
    if (fields.size() > 3) further.Url = Trim(fields[3]);
    server.Servers.push_back(further);
  }
  return server;
}

}  // namespace

// The reference points into Servers, so it holds only while these settings live and that list is
// unchanged. The section name must match exactly, case included.
const HostChannelSettings& HostSettings::Server(std::string_view section) const {
  for (const HostChannelSettings& server : Servers) {
    if (server.Section == section) return server;
  }
  throw Error(FormatText("没有服务器 %s", {section}));
}

HostSettings ReadHostSettings(const std::filesystem::path& path) {
  if (!FileExists(path)) throw Error(FormatText("找不到设置文件 %s", {PathToText(path)}));
  const IniFile ini(path);
  HostSettings settings;
  for (const char* section : kServerSections) settings.Servers.push_back(ReadServer(ini, section));
  settings.Version = ini.ReadString("Host", "Version");
  settings.Ident = ini.ReadString("Host", "Ident");
  settings.AgreementURL = ini.ReadString("Host", "AgreementURL");
  settings.MarketFlag = ini.ReadBool("Host", "MarketFlag", settings.MarketFlag);
  settings.ShowLastLogin = ini.ReadBool("Host", "ShowLastLogin", settings.ShowLastLogin);
  settings.PlainMode = ini.ReadBool("Host", "PlainMode", settings.PlainMode);
  // Only the values are kept here; the keys of [Lines] are dropped.
  for (const IniFile::Entry& line : ini.ReadSection("Lines")) settings.Lines.push_back(line.Value);
  settings.Values = ini.ReadSection("Values");
  settings.Words = ini.ReadSection("Words");
  settings.Replacements = ini.ReadSection("Replacements");
  settings.Colors = ini.ReadSection("Colors");
  return settings;
}

}  // namespace quorvel
