// The firm-information window "交易商信息": the trading firm's number, name, trading state and money figures, one
// per row, from the firm record of the trade server; "刷新" asks the server again. The host creates and shows it
// by the name it was registered under.
#pragma once

#include "controls/bitmap_push_button.h"
#include "core/host_interfaces.h"
#include "toolkit/image_list.h"
#include "toolkit/list_view.h"
#include "windows/form_base/module_form_base.h"

namespace quorvel {

inline constexpr std::string_view kFirmInfoFormName = "Trade.FrimInfo";

class TfrmFrimInfo : public Tfrm_ModuleFormBase {
  QUORVEL_CLASS(TfrmFrimInfo, Tfrm_ModuleFormBase)

 public:
  TfrmFrimInfo(TComponent* owner, IModuleHost& host);
  ~TfrmFrimInfo() override;

  TListView* lsvFrimInfo = nullptr;
  TW7BitBtn* btnUpdate = nullptr;
  TW7BitBtn* bt_Cancel = nullptr;
  TImageList* imgMarket = nullptr;

  void FillList();
  void btnUpdateClick();

 protected:
  void WindowCreated() override;
  void WindowShowing() override;

 private:
  void AddRow(const std::string& caption, const std::string& value);

  IModuleHost& host_;
  bool firm_name_ = false;
};

// The window class that the host registers under kFirmInfoFormName.
TFormClass FirmInfoFormClass(IModuleHost& host);

}  // namespace quorvel
