#include "windows/firm_info/firm_info_window.h"

#include "base/text.h"
#include "controls/panel.h"
#include "formats/trade_bodies.h"
#include "windows/button_panel.h"
#include "windows/firm_info/firm_info_logic.h"
#include "windows/pictures/pictures.h"

namespace quorvel {

TfrmFrimInfo::TfrmFrimInfo(TComponent* owner, IModuleHost& host) : Tfrm_ModuleFormBase(owner), host_(host) {
  BeginLoading();
  SetName("frmFrimInfo");
  SetCaption("交易商信息");
  SetBorderIcons(0);
  SetClientSize(557, 337);
  pl_Title->SetCaption("   交易商信息");
  TWinControl& client = *pl_Container;

  TW7Panel& bottom = MakeButtonPanel(*this, client, 557);
  btnUpdate = &MakeStripButton(*this, bottom, "btnUpdate", "刷新", 359, 7, 70);
  bt_Cancel = &MakeStripButton(*this, bottom, "bt_Cancel", "返回", 447, 7, 70);
  btnUpdate->OnClick = [this](TComponent&) { btnUpdateClick(); };
  // Both are cancel buttons, as the window was designed: Esc reaches the first, "刷新".
  btnUpdate->SetCancel(true);
  bt_Cancel->SetCancel(true);
  bt_Cancel->SetModalResult(mrCancel);

  imgMarket = &Make<TImageList>(*this, 20, 20);
  imgMarket->SetName("imgMarket");
  TBitmap picture;
  picture.LoadFromResourceName(pictures::kFirmRow);
  imgMarket->AddMasked(picture, clFuchsia);

  lsvFrimInfo = &Make<TListView>(*this);
  lsvFrimInfo->SetName("lsvFrimInfo");
  lsvFrimInfo->SetParent(&client);
  lsvFrimInfo->SetAlign(TAlign::alClient);
  lsvFrimInfo->SetColor(clWhite);
  lsvFrimInfo->SetShowColumnHeaders(false);
  lsvFrimInfo->SetSmallImages(imgMarket);
  lsvFrimInfo->AddColumn("", 150);
  lsvFrimInfo->AddColumn("", 398);
  // A selected row is drawn as any other, and the values stand out in bold.
  lsvFrimInfo->OnCustomDrawItem = [](TComponent&, TListDrawState& state) {
    state.TextColor = clWindowText;
    state.BackColor = clWindow;
    state.Selected = false;
  };
  lsvFrimInfo->OnCustomDrawSubItem = [](TComponent&, TListDrawState& state) {
    if (state.SubItem == 1) {
      state.Style = fsBold;
      state.TextColor = clWindowText;
    }
  };
  for (const TFirmInfoRow& row : DesignedFirmInfoRows()) AddRow(row.Caption, row.Value);
  EndLoading();
}

TfrmFrimInfo::~TfrmFrimInfo() = default;

void TfrmFrimInfo::AddRow(const std::string& caption, const std::string& value) {
  lsvFrimInfo->AddItem({caption, {value}, 0});
}

void TfrmFrimInfo::WindowCreated() {
  Tfrm_ModuleFormBase::WindowCreated();
  firm_name_ = FirmNameOption(host_);
}

void TfrmFrimInfo::WindowShowing() {
  Tfrm_ModuleFormBase::WindowShowing();
  const std::string caption = "   " + TranslateWord(host_.GetSystemParams().Dictionary, "交易商信息");
  SetCaption(caption);
  pl_Title->SetCaption(caption);
  FillList();
}

void TfrmFrimInfo::FillList() {
  const char* record = CurrentFirmRecord(host_);
  if (!record) return;
  const auto rows =
      FirmInfoRows(std::string_view(record, firm_info::kSize), firm_name_, host_.GetSystemParams().Dictionary);
  lsvFrimInfo->BeginUpdate();
  struct Resume {
    TListView& list;
    ~Resume() { list.EndUpdate(); }
  } resume{*lsvFrimInfo};
  lsvFrimInfo->Clear();
  for (const TFirmInfoRow& row : rows) AddRow(row.Caption, row.Value);
}

void TfrmFrimInfo::btnUpdateClick() {
  // The request turns the messages until the reply is in, and a host that shows the window without a modal loop of
  // its own may free it meanwhile.
  const TAliveGuard alive(*this);
  if (RequestFirmInfo(host_) && alive) FillList();
}

TFormClass FirmInfoFormClass(IModuleHost& host) {
  return [&host]() -> std::unique_ptr<TForm> {
    auto form = MakeModuleForm<TfrmFrimInfo>(host);
    return std::unique_ptr<TForm>(form.release());
  };
}

}  // namespace quorvel
