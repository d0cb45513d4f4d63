// What the host's main window shows once the module runs: the named values and data items that the module published,
// the auction records that it dispatched on the "Market" channel, a menu of the module's actions and one of the windows
// that it registered. A flood of packets or values only marks the lists as changed: they are filled again a few times
// a second at most, so that the window keeps answering the trader however fast the data comes.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/interface_module.h"
#include "host/host_window.h"
#include "platform/timer.h"
#include "toolkit/actions.h"

namespace quorvel {

class MainView {
 public:
  // The actions are those of the host's list, which the module fills.
  MainView(HostWindow& window, TActionList& actions);
  MainView(const MainView&) = delete;
  MainView& operator=(const MainView&) = delete;
  ~MainView();

  // Values that hold a password are shown as ***.
  void SetValue(const std::string& name, const std::string& value);
  void SetDataItem(const std::string& name);
  // The newest first; the oldest go beyond a few hundred.
  void AddRecord(uint16_t packet_type, std::string_view body);
  // Fills the lists that changed now, rather than at the next refresh.
  void Refresh();
  // A menu entry under "窗口" that runs `open`.
  void AddWindow(const std::string& name, std::function<void()> open);

  // Receives what the module dispatches locally on a channel, to show it.
  class Tap final : public TModuleObject<IPacketReceiver> {
   public:
    explicit Tap(MainView& view) : view_(view) {}
    void OnPacket(TSocketPacket& packet) override;

   private:
    MainView& view_;
  };
  Tap& RecordTap() { return tap_; }

 private:
  // What a record line is made of, kept until the line is first shown: most records of a flood never are.
  struct Record {
    uint16_t Type = 0;
    size_t Size = 0;
    std::string Head;
    std::wstring Line;
  };

  bool Handle(UINT number, WPARAM wparam, LPARAM lparam, LRESULT& result);
  void Arrange();
  void Changed(bool& list);
  void ShowValues();
  void ShowRecords();
  void FillActionsMenu();

  HostWindow& window_;
  HWND values_ = nullptr;
  HWND records_ = nullptr;
  TActionList& actions_;
  HMENU actions_menu_ = nullptr;
  HMENU windows_menu_ = nullptr;
  std::map<std::string, std::string> shown_values_;
  std::deque<Record> recent_records_;
  bool values_changed_ = false;
  bool records_changed_ = false;
  Timer refresh_{[this] { Refresh(); }};
  std::vector<std::function<void()>> openers_;
  Tap tap_{*this};
};

}  // namespace quorvel
