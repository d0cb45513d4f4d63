// The speed-test window "测速": five pages of servers, one per kind that the host lists, whose servers are all
// tested at once by "测速(&X)", and a page for the proxy through which the module's own test connections go.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "connections/scan/host_check.h"
#include "controls/bitmap_push_button.h"
#include "controls/spin_edit.h"
#include "core/host_interfaces.h"
#include "toolkit/check_box.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/radio_button.h"
#include "toolkit/string_grid.h"
#include "toolkit/timer_component.h"
#include "windows/form_base/module_form_base.h"
#include "windows/speed_test/ip_edit.h"
#include "windows/speed_test/speed_test_logic.h"

namespace quorvel {

class TfrmTestSpeed : public Tfrm_ModuleFormBase {
  QUORVEL_CLASS(TfrmTestSpeed, Tfrm_ModuleFormBase)

 public:
  TfrmTestSpeed(TComponent* owner, IModuleHost& host);
  ~TfrmTestSpeed() override;

  TPageControl* PageControl = nullptr;
  std::array<TStringGrid*, 5> Grids{};
  TCheckBox* ChkProxy = nullptr;
  TGroupBox* GroupBox = nullptr;
  std::array<TRadioButton*, 4> RadSock{};
  TIPEdit* txtServerIP = nullptr;
  TSpinEdit* txtServerPort = nullptr;
  TCheckBox* ChkID = nullptr;
  TSystemEdit* txtUser = nullptr;
  TSystemEdit* txtPass = nullptr;
  TW7BitBtn* bt_OK = nullptr;
  TW7BitBtn* bt_Cancel = nullptr;
  TTimer* Timer = nullptr;

  THostRespondCheck* Checker() const { return checker_.get(); }
  // The checker that the window tests with from now on, in place of the one it makes when it is shown.
  void SetChecker(std::unique_ptr<THostRespondCheck> checker);

  void bt_OKClick();
  void TimerTimer();
  void ChkProxyClick();
  void ChkIDClick();
  void PageControlChange();
  // Puts the page into ProxySettings and writes "Proxy.ini"; throws an Error when the file cannot be written.
  void SaveProxySettings();
  // The grid of the active page; none on the proxy page.
  TStringGrid* ActiveGrid() const;
  void SetupGrid(TStringGrid& grid);
  void ClearGrid(TStringGrid& grid, bool all);

 protected:
  void WindowCreated() override;
  void WindowShowing() override;
  // The page is stored as the window closes, so that a store that fails is told while the window still stands.
  void WindowClosing() override;
  // Stores the page only when the window goes without closing first; nothing leaves it.
  void WindowDestroying() override;

 private:
  void BuildTop(TWinControl& parent);
  void BuildServerPage(int index);
  void BuildProxyPage();
  void BuildButtons(TWinControl& parent);
  void LoadServerList(int page);
  void LoadProxyPage();
  TProxyPageInput ProxyPageInput() const;
  // Saves the page and tells the trader in words when that fails: once for the same page and the same cause.
  void StoreProxySettings();
  void DrawServerCell(TStringGrid& grid, int col, int row, const TRect& rect, TGridDrawState state);

  IModuleHost& host_;
  std::unique_ptr<THostRespondCheck> checker_;
  TStringGrid* tested_grid_ = nullptr;
  std::string stored_host_;
  bool address_edited_ = false;
  int32_t stored_port_ = 0;
  int32_t shown_port_ = 0;
  // Whether closing has stored the page already.
  bool stored_on_close_ = false;
  struct TFailedStore {
    TProxyPageInput Page;
    std::string Cause;
  };
  std::optional<TFailedStore> failed_store_;
};

// Shows the window modally, without an owner, and frees it when it is closed.
void ShowSpeedTest(IModuleHost& host);

}  // namespace quorvel
