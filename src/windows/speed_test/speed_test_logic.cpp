/*
 * Turns the host's server lists, a checker's entries and the stored proxy settings into what the
 * window shows, and turns the proxy page's input back into settings. The functions keep no state
 * of their own; the two proxy functions work through the global ProxySettings, which one fills
 * from the file and the other fills before writing it. Servers and grid rows are tied by position:
 * server i sits in row i + 1, below the header, and a checker entry's key is read as that same i.
 */
#include "windows/speed_test/speed_test_logic.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {
namespace speed_test {

const TServerList* GetServerList(IModuleHost& host, int page) {
  // The proxy page's index, 5, equals the size of the table, so it gets no list, and neither does
  // a negative index.
  if (page < 0 || page >= static_cast<int>(kServerPages.size())) return nullptr;
  TDataInfo data;
  if (!host.GetData(std::string(kServerPages[page].ListName), data) || !data.HasPointer()) return nullptr;
  return static_cast<const TServerList*>(data.PtrValue);
}

}  // namespace speed_test

using namespace speed_test;

TServerAddress ParseServerUrl(std::string_view url) {
  TServerAddress address;
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos) return address;
  std::string_view rest = slash + 2 <= url.size() ? url.substr(slash + 2) : std::string_view();
  if (const size_t path = rest.find('/'); path != std::string_view::npos) rest = rest.substr(0, path);
  if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
    const std::string_view port = rest.substr(colon + 1);
    const std::optional<int32_t> number = ParseInt(port);
    // A port written with "$", "x" or "X" falls back to 8095 even if ParseInt can read it.
    address.Port = number && port.find_first_of("$xX") == std::string_view::npos ? *number : 8095;
    address.Host = Trim(rest.substr(0, colon));
  } else {
    address.Host = std::string(rest);
  }
  return address;
}

TServerAddress ScanAddress(const TServerEntry& server) {
  if (!IsBlankText(server.Address)) return ParseServerUrl(server.Address);
  return {server.Host, server.Port};
}

std::string ServerCellText(const TServerEntry& server) {
  return "[" + Trim(server.Name) + "]***.***.***.***";
}

std::string ResponseTimeText(const THostEntry& entry) {
  // While a check runs its time is the tick at which it started, no result.
  if (entry.State == kHostUnchecked || entry.State == kHostChecking) return "---";
  if (entry.Time == 0) return "<1 ms";
  if (entry.Time > kLongestShownMs) return ">5000 ms";
  return std::to_string(entry.Time) + " ms";
}

// The colour follows from the text alone, whichever column the cell is in.
TColor CellTextColor(std::string_view text) {
  struct StateColor {
    uint16_t State;
    TColor Color;
  };
  static constexpr StateColor kColors[] = {
      {kHostChecking, 0x804000},    {kHostTimedOut, 0x0000FF},  {kHostUnchecked, 0x0000FF},
      {kHostInterrupted, 0x0000FF}, {kHostConnected, 0x808040},
  };
  for (const StateColor& row : kColors) {
    if (text == THostRespondCheckBase::StateText(row.State)) return row.Color;
  }
  return clWindowText;
}

bool RightToLeftReading() {
  return GetSystemMetrics(SM_MIDEASTENABLED) != 0;
}

void SetupGrid(TStringGrid& grid, const TWordDictionary& dictionary) {
  grid.SetDefaultRowHeight(kRowHeight);
  grid.SetGridLineWidth(1);
  grid.SetOptions(goHorzLine | goRangeSelect | goRowSelect);
  grid.SetGridLineColor(kLineColor);
  grid.SetColCount(static_cast<int>(kColumns.size()));
  for (size_t col = 0; col < kColumns.size(); ++col) {
    grid.SetColWidth(static_cast<int>(col), kColumns[col].Width);
    grid.SetCell(static_cast<int>(col), 0, TranslateWord(dictionary, kColumns[col].Title));
  }
}

void ClearGrid(TStringGrid& grid, bool all, int servers) {
  // Row 0 is the header and is left alone. The cells are emptied before the row count changes: 3
  // servers then give max(9, 4) = 9 rows, 12 servers give 13.
  for (int row = 1; row < grid.RowCount(); ++row) {
    for (int col = all ? 0 : kTriesColumn; col < grid.ColCount(); ++col) grid.SetCell(col, row, {});
  }
  grid.SetRowCount(std::max(kLeastRows, servers + 1));
}

void FillServerGrid(TStringGrid& grid, const TServerList* list) {
  // Without servers the grid stays as it was, so a caller that wants old rows gone has to clear it
  // first.
  if (!list || list->empty()) return;
  grid.SetRowCount(std::max(kLeastRows, static_cast<int>(list->size()) + 1));
  for (size_t i = 0; i < list->size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    grid.SetCell(0, row, std::to_string(row));
    grid.SetCell(1, row, ServerCellText((*list)[i]));
    for (int col = kTriesColumn; col <= kStateColumn; ++col) grid.SetCell(col, row, "---");
  }
}

void ShowScanResults(TStringGrid& grid, const THostRespondCheckBase& checker, const TWordDictionary& dictionary) {
  // Each state's text is translated once for all the rows that show it.
  std::array<std::string, kHostInterrupted + 2> states;
  for (size_t state = 0; state < states.size(); ++state) {
    states[state] = TranslateWord(dictionary, THostRespondCheckBase::StateText(static_cast<uint16_t>(state)));
  }
  for (int position = 0; position < checker.HostCount(); ++position) {
    const THostEntry* entry = checker.FindHost(position);
    if (!entry) continue;
    const int row = entry->Key + 1;
    // Key 0 belongs to row 1. An entry whose key would hit the header or a row that the grid lacks
    // is skipped.
    if (row < 1 || row >= grid.RowCount()) continue;
    grid.SetCell(kTriesColumn, row, std::to_string(entry->Tries));
    grid.SetCell(kTimeColumn, row, ResponseTimeText(*entry));
    // Any state above kHostInterrupted shares the last slot, so an unexpected number cannot index
    // past the array.
    grid.SetCell(kStateColumn, row, states[std::min<size_t>(entry->State, states.size() - 1)]);
  }
}

std::optional<uint32_t> ParseDottedAddress(std::string_view text) {
  uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    // The fourth part runs to the end of the text, so a fifth number leaves a dot among its digits
    // and the text is refused.
    const size_t dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view digits = text.substr(0, dot);
    // The limit of three digits also keeps std::stoi below from ever overflowing.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    const int number = std::stoi(std::string(digits));
    if (number > 255) return std::nullopt;
    // The first part ends up in the highest byte: the parts 1, 2, 3 and 4 give 0x01020304.
    address = address << 8 | static_cast<uint32_t>(number);
    // For the last part dot is already the text's length, and removing one character more than
    // there are would be undefined.
    text.remove_prefix(std::min(text.size(), dot + 1));
  }
  return address;
}

std::string DottedAddress(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

TProxyPage LoadProxyPage(std::string_view file_name) {
  LoadProxySettings(file_name);
  const TProxySettings& settings = ProxySettings;
  TProxyPage page;
  page.UseSocks = settings.UseSocks;
  page.SocksType = settings.SocksType;
  page.StoredHost = settings.SocksHost;
  page.Address = ParseDottedAddress(settings.SocksHost);
  page.Port = settings.SocksPort;
  page.Auth = settings.SocksAuth;
  page.Username = settings.SocksUsername;
  page.Password = settings.SocksPassword;
  return page;
}

void SaveProxyPage(const TProxyPageInput& page, std::string_view file_name) {
  TProxySettings& settings = ProxySettings;
  settings.UseSocks = page.UseSocks;
  if (page.SocksType) settings.SocksType = static_cast<uint8_t>(*page.SocksType);
  // A host name survives only while the address box is untouched. After an edit, or when the
  // stored host was blank or already four numbers, the number in the box is written instead.
  const bool keep_name = !page.AddressEdited && !ParseDottedAddress(page.StoredHost) && !IsBlankText(page.StoredHost);
  settings.SocksHost = keep_name ? page.StoredHost : DottedAddress(page.Address);
  settings.SocksPort = page.KeptPort.value_or(page.Port);
  settings.SocksAuth = page.Auth;
  settings.SocksUsername = page.Username;
  settings.SocksPassword = page.Password;

  SaveProxySettings(file_name);
}

}  // namespace quorvel
