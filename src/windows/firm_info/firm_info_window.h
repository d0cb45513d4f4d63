// The firm-information window "交易商信息": the trading firm's number, name, trading state and money figures, one
// per row, from the firm record of the trade server; "刷新" asks the server again. The host creates and shows it
// by the name it was registered under.
//
// The request does not hold the window: "刷新" sends it and returns, and the list is filled again when the trade
// login object has stored the answer. So the window closes at once while a request waits, and a late answer still
// reaches the record. Meanwhile "刷新" is disabled, until the answer comes or the channel's time-out has passed.
#pragma once

#include "base/notifier.h"
#include "controls/bitmap_push_button.h"
#include "core/host_interfaces.h"
#include "platform/message_window.h"
#include "toolkit/image_list.h"
#include "toolkit/list_view.h"
#include "toolkit/timer_component.h"
#include "windows/form_base/module_form_base.h"

namespace quorvel {

inline constexpr std::string_view kFirmInfoFormName = "Trade.FrimInfo";

class TfrmFrimInfo : public Tfrm_ModuleFormBase {
  QUORVEL_CLASS(TfrmFrimInfo, Tfrm_ModuleFormBase)

 public:
  // `replies` tells of every firm-information answer once the record holds it.
  TfrmFrimInfo(TComponent* owner, IModuleHost& host, TNotifier& replies);
  ~TfrmFrimInfo() override;

  TListView* lsvFrimInfo = nullptr;
  TW7BitBtn* btnUpdate = nullptr;
  TW7BitBtn* bt_Cancel = nullptr;
  TImageList* imgMarket = nullptr;

  void FillList();
  void btnUpdateClick();
  // Whether a refresh has been asked for and is neither answered nor given up.
  bool RefreshPending() const { return refresh_pending_; }

 protected:
  void WindowCreated() override;
  void WindowShowing() override;

 private:
  void AddRow(const std::string& caption, const std::string& value);
  void EndRefresh();
  void TakeAnswer();

  IModuleHost& host_;
  bool firm_name_ = false;
  TTimer* refresh_timer_ = nullptr;
  bool refresh_pending_ = false;
  // The focus went from "刷新" to "返回" when the refresh began, and comes back when it ends.
  bool focus_lent_ = false;
  bool answer_posted_ = false;
  MessageWindow answers_;
  TNotifier::TListening replies_;
};

// The window class that the host registers under kFirmInfoFormName; `replies` as for the window.
TFormClass FirmInfoFormClass(IModuleHost& host, TNotifier& replies);

}  // namespace quorvel
