// What the speed-test window shows and stores, apart from its controls: the server pages and their grids, the
// texts of a check's result, where a server is tested, and the proxy page read from and written to "Proxy.ini".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "connections/scan/host_check.h"
#include "core/host_interfaces.h"
#include "platform/proxy_settings.h"
#include "toolkit/string_grid.h"

namespace quorvel {

namespace speed_test {

struct TServerPage {
  const char* TabCaption;
  const char* GridName;
  std::string_view ListName;  // the host's server list
  const char* HeaderCaption;
  const char* ImageName;
};

// In page order; the proxy page follows them.
inline constexpr std::array<TServerPage, 5> kServerPages{{
    {"行情服务器", "SGridMarket", host_data::kMarketServers, " 　行情服务器列表", "Image2"},
    {"交易中间件", "SGridMti", host_data::kTradeServers, " 　交易中间件服务器列表", "Image1"},
    {"报表服务器", "SGridFtp", host_data::kReportServers, " 　报表服务器列表", "Image3"},
    {"数据服务器", "SGridData", host_data::kWareParamServers, " 　数据服务器（下载系统用到的数据文件）", "Image4"},
    {"业务中间件", "SGridOperation", host_data::kOperationServers, " 　业务中间件列表", "Image5"},
}};
inline constexpr int kProxyPage = 5;

struct TColumn {
  int Width;
  const char* Title;
};
inline constexpr std::array<TColumn, 5> kColumns{{
    {0, "ID"},
    {220, "服务器名称"},
    {60, "尝试次数"},
    {60, "响应时间"},
    {90, "状态"},
}};
inline constexpr int kTriesColumn = 2;
inline constexpr int kTimeColumn = 3;
inline constexpr int kStateColumn = 4;

// The header row and eight server rows.
inline constexpr int kLeastRows = 9;
inline constexpr int kRowHeight = 21;
inline constexpr TColor kLineColor = 0xE3E3C8;
inline constexpr TColor kHeaderColor = 0x808040;
inline constexpr TColor kHeaderTextColor = 0xFFFFFF;
inline constexpr int kRefreshMs = 200;
inline constexpr uint32_t kLongestShownMs = 5000;

// The server list that the host keeps for a page; none for the proxy page or when the host has none.
const TServerList* GetServerList(IModuleHost& host, int page);

}  // namespace speed_test

struct TServerAddress {
  std::string Host;
  int32_t Port = 8095;
  friend bool operator==(const TServerAddress&, const TServerAddress&) = default;
};

// The host and port named in a URL such as "scheme://host:port/path"; port 8095 when it names none or no number,
// and no host when there is no "/" at all.
TServerAddress ParseServerUrl(std::string_view url);
// Where a server is tested: its URL when it has one, otherwise its host and port fields.
TServerAddress ScanAddress(const TServerEntry& server);

// The name column: the trimmed name in brackets, then a masked address, never the address itself.
std::string ServerCellText(const TServerEntry& server);
// The time of a check: "---" until it has a result, the milliseconds up to 5000, ">5000 ms" beyond.
std::string ResponseTimeText(const THostEntry& entry);
// The colour of a cell text; the state texts have theirs, others the window-text colour.
TColor CellTextColor(std::string_view text);

// The grids read right to left, which the system honours only where it is set up for right-to-left languages.
bool RightToLeftReading();

// The grids of the server pages.
void SetupGrid(TStringGrid& grid, const TWordDictionary& dictionary);
// Empties the server rows, all columns or only the result columns, and cuts the grid back to the least number of
// rows that holds `servers` servers.
void ClearGrid(TStringGrid& grid, bool all, int servers);
void FillServerGrid(TStringGrid& grid, const TServerList* list);
// Writes the checker's results into the rows of their keys.
void ShowScanResults(TStringGrid& grid, const THostRespondCheckBase& checker, const TWordDictionary& dictionary);

// The proxy page as it is shown.
struct TProxyPage {
  bool UseSocks = false;
  // 0 to 3 checks one of the four kinds; any other leaves the page's choice.
  int SocksType = kProxySocks5;
  // The host of the file when it is four numbers; a name stays in the file (below) and the box shows no address.
  std::optional<uint32_t> Address;
  std::string StoredHost;
  int32_t Port = 0;
  bool Auth = false;
  std::string Username;
  std::string Password;
};

// The port box holds a TCP port and nothing else.
inline constexpr int32_t kLowestPort = 1;
inline constexpr int32_t kHighestPort = 65535;

// What the page holds when it is stored.
struct TProxyPageInput {
  bool UseSocks = false;
  std::optional<int> SocksType;  // none when no kind is checked: the settings keep theirs
  uint32_t Address = 0;
  // The trader touched the address box; otherwise a host name from the file is kept.
  bool AddressEdited = false;
  std::string StoredHost;
  int32_t Port = 0;
  // The file's port, while the port box shows what it made of it: it stays, also one that the box cannot hold.
  std::optional<int32_t> KeptPort;
  bool Auth = false;
  std::string Username;
  std::string Password;
  friend bool operator==(const TProxyPageInput&, const TProxyPageInput&) = default;
};

// Four decimal numbers from 0 to 255 joined by "."; none for anything else.
std::optional<uint32_t> ParseDottedAddress(std::string_view text);
std::string DottedAddress(uint32_t address);

// Reads the file into ProxySettings and gives the page that shows them.
TProxyPage LoadProxyPage(std::string_view file_name);
// Puts the page into ProxySettings and writes the file: the user name and password only while the proxy and its
// authentication are both on (the password protected), keys not written keeping what the file held. ProxySettings
// holds the page also when the file cannot be written, which throws an Error that names the file and the cause.
void SaveProxyPage(const TProxyPageInput& page, std::string_view file_name);

}  // namespace quorvel
