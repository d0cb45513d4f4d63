#include "host/main_view.h"

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/text.h"
#include "controls/markup.h"
#include "host/trace.h"
#include "platform/message_window.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

constexpr size_t kMaxRecords = 300;
// The lists are filled at most this often; what changes in between waits for the next fill.
constexpr uint32_t kRefreshMs = 200;
// The printable start of a body goes no further than this.
constexpr size_t kHeadSize = 80;
constexpr UINT kFirstWindowCommand = 1000;
constexpr UINT kFirstActionCommand = 2000;
constexpr int kTop = 136;

HWND MakeList(HWND parent) {
  const HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, L"ListBox", L"",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 0, 0, 10, 10,
                                    parent, nullptr, ModuleInstance(), nullptr);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return list;
}

// The printable start of a body: text as it is, other bytes as dots. Each byte shown stands for one byte of the body,
// so the first 2 * kHeadSize bytes of a body are more than it needs.
std::string BodyLine(std::string_view body) {
  std::string printable;
  for (size_t i = 0; i < body.size() && printable.size() < kHeadSize;) {
    const size_t length = CharLength(body, i);
    const unsigned char c = static_cast<unsigned char>(body[i]);
    if (length == 2 || (c >= 32 && c < 127)) {
      printable.append(body.substr(i, length));
    } else {
      printable += c == 0 ? ' ' : '.';
    }
    i += length;
  }
  return Trim(printable);
}

// The list's lines are replaced in one go, without flicker, and the line that the trader scrolled to stays in view.
void FillList(HWND list, const std::vector<std::wstring>& lines) {
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::wstring& line : lines) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  if (top > 0) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

MainView::MainView(HostWindow& window, TActionList& actions) : window_(window), actions_(actions) {
  const HWND host = window_.Handle();
  values_ = MakeList(host);
  records_ = MakeList(host);
  const HMENU bar = CreateMenu();
  actions_menu_ = CreatePopupMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(actions_menu_), L"模块(&M)");
  windows_menu_ = CreatePopupMenu();
  AppendMenuW(windows_menu_, MF_STRING | MF_GRAYED, 0, L"(模块没有登记窗口)");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windows_menu_), L"窗口(&W)");
  SetMenu(host, bar);
  SetWindowPos(host, nullptr, 0, 0, 760, 520, SWP_NOMOVE | SWP_NOZORDER);
  window_.SetMessageHook([this](UINT number, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    return Handle(number, wparam, lparam, result);
  });
  FillActionsMenu();
  Arrange();
  ShowValues();
  ShowRecords();
}

MainView::~MainView() {
  window_.SetMessageHook({});
}

bool MainView::Handle(UINT number, WPARAM wparam, LPARAM, LRESULT& result) {
  if (number == WM_SIZE) {
    Arrange();
    return false;
  }
  if (number == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wparam) == actions_menu_) {
    FillActionsMenu();
    return false;
  }
  if (number == WM_COMMAND && HIWORD(wparam) == 0 && LOWORD(wparam) >= kFirstActionCommand) {
    const size_t index = LOWORD(wparam) - kFirstActionCommand;
    if (index < actions_.Actions().size()) actions_.Actions()[index]->Execute();
    result = 0;
    return true;
  }
  if (number == WM_COMMAND && HIWORD(wparam) == 0 && LOWORD(wparam) >= kFirstWindowCommand) {
    const size_t index = LOWORD(wparam) - kFirstWindowCommand;
    if (index < openers_.size()) openers_[index]();
    result = 0;
    return true;
  }
  return false;
}

// The menu shows the actions as they stand when it opens: their captions, and whether they are visible and enabled.
void MainView::FillActionsMenu() {
  while (GetMenuItemCount(actions_menu_) > 0) DeleteMenu(actions_menu_, 0, MF_BYPOSITION);
  const std::vector<TAction*>& actions = actions_.Actions();
  for (size_t i = 0; i < actions.size(); ++i) {
    if (!actions[i]->Visible()) continue;
    const UINT flags = MF_STRING | (actions[i]->Enabled() ? 0 : MF_GRAYED);
    AppendMenuW(actions_menu_, flags, kFirstActionCommand + i, ToWide(StripMarkup(actions[i]->Caption())).c_str());
  }
  if (GetMenuItemCount(actions_menu_) == 0) AppendMenuW(actions_menu_, MF_STRING | MF_GRAYED, 0, L"(模块没有操作)");
}

void MainView::Arrange() {
  RECT client;
  GetClientRect(window_.Handle(), &client);
  const int width = (client.right - 24) / 2;
  const int height = std::max(40, static_cast<int>(client.bottom) - kTop - 8);
  MoveWindow(values_, 8, kTop, width, height, TRUE);
  MoveWindow(records_, 16 + width, kTop, width, height, TRUE);
}

void MainView::SetValue(const std::string& name, const std::string& value) {
  // Values of several lines stay on one line of the list, and the separators of records and fields show as blanks
  // rather than as boxes. No GBK byte is below 0x20.
  std::string line = ReplaceAll(ReplaceAll(value, "\r\n", " | "), "\n", " | ");
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  shown_values_[name] = NamesPassword(name) ? "***" : line;
  Changed(values_changed_);
}

void MainView::SetDataItem(const std::string& name) {
  shown_values_[name] = "(数据记录)";
  Changed(values_changed_);
}

void MainView::Changed(bool& list) {
  list = true;
  if (!refresh_.IsRunning()) refresh_.Start(kRefreshMs);
}

void MainView::Refresh() {
  refresh_.Stop();
  if (std::exchange(values_changed_, false)) ShowValues();
  if (std::exchange(records_changed_, false)) ShowRecords();
}

void MainView::ShowValues() {
  std::vector<std::wstring> lines{L"模块发布的值"};
  for (const auto& [name, value] : shown_values_) lines.push_back(ToWide(name + " = " + value));
  FillList(values_, lines);
}

void MainView::AddRecord(uint16_t packet_type, std::string_view body) {
  recent_records_.push_front({packet_type, body.size(), std::string(body.substr(0, 2 * kHeadSize)), {}});
  if (recent_records_.size() > kMaxRecords) recent_records_.pop_back();
  Changed(records_changed_);
}

void MainView::ShowRecords() {
  std::vector<std::wstring> lines{L"竞价数据 (最新的在前)"};
  for (Record& record : recent_records_) {
    if (record.Line.empty()) {
      const std::string type{static_cast<char>(record.Type >> 8), static_cast<char>(record.Type)};
      record.Line =
          ToWide(FormatText("0x%s %s 字节  %s", {ToHex(type), std::to_string(record.Size), BodyLine(record.Head)}));
    }
    lines.push_back(record.Line);
  }
  FillList(records_, lines);
}

void MainView::AddWindow(const std::string& name, std::function<void()> open) {
  if (openers_.empty()) DeleteMenu(windows_menu_, 0, MF_BYPOSITION);
  const UINT command = kFirstWindowCommand + static_cast<UINT>(openers_.size());
  openers_.push_back(std::move(open));
  AppendMenuW(windows_menu_, MF_STRING, command, ToWide(name).c_str());
  DrawMenuBar(window_.Handle());
}

void MainView::Tap::OnPacket(TSocketPacket& packet) {
  // A receiver that fails ends the connection: the host's own display must not do that to the market.
  try {
    view_.AddRecord(packet.GetPacketType(), packet.BodyView());
  } catch (...) {
    ReportCurrentException();
  }
}

}  // namespace quorvel
