#include "windows/firm_info/firm_info_window.h"

#include "base/text.h"
#include "controls/panel.h"
#include "formats/trade_bodies.h"
#include "windows/button_panel.h"
#include "windows/firm_info/firm_info_logic.h"
#include "windows/pictures/pictures.h"

namespace quorvel {
namespace {

// Posted by the listener: the answer is taken in a turn of its own, not inside the channel's delivery, which a
// failure of the window's would end.
constexpr UINT kAnswered = WM_USER + 1;

}  // namespace

TfrmFrimInfo::TfrmFrimInfo(TComponent* owner, IModuleHost& host, TNotifier& replies)
    : Tfrm_ModuleFormBase(owner), host_(host), answers_([this](TMessage& message) {
        if (message.Msg == kAnswered) TakeAnswer();
      }) {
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

  refresh_timer_ = &Make<TTimer>(*this);
  refresh_timer_->SetEnabled(false);
  refresh_timer_->OnTimer = [this](TComponent&) { EndRefresh(); };
  // One message stands for all the answers that come before it is taken: a server that answers in a flood fills
  // the list once per turn, and the queue does not grow.
  replies_ = replies.Listen([this] {
    if (!answer_posted_) answer_posted_ = PostMessageW(answers_.Handle(), kAnswered, 0, 0) != FALSE;
  });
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
  if (refresh_pending_) return;
  // A channel that cannot send now leaves the list as it is, without a word.
  if (!SendFirmInfoRequest(host_)) return;
  refresh_pending_ = true;
  // Esc reaches the first enabled cancel button: while "刷新" waits, that is "返回".
  focus_lent_ = btnUpdate->Focused();
  if (focus_lent_) bt_Cancel->SetFocus();
  btnUpdate->SetEnabled(false);
  refresh_timer_->SetInterval(FirmInfoTimeOutMs(host_));
  refresh_timer_->SetEnabled(true);
}

void TfrmFrimInfo::EndRefresh() {
  refresh_timer_->SetEnabled(false);
  if (!refresh_pending_) return;
  refresh_pending_ = false;
  btnUpdate->SetEnabled(true);
  if (focus_lent_ && bt_Cancel->Focused()) btnUpdate->SetFocus();
  focus_lent_ = false;
}

void TfrmFrimInfo::TakeAnswer() {
  // Every answer shows: one asked for by another window or by the login too, and one that came after the wait
  // was given up.
  answer_posted_ = false;
  FillList();
  EndRefresh();
}

TFormClass FirmInfoFormClass(IModuleHost& host, TNotifier& replies) {
  return [&host, &replies]() -> std::unique_ptr<TForm> {
    auto form = MakeModuleForm<TfrmFrimInfo>(host, replies);
    return std::unique_ptr<TForm>(form.release());
  };
}

}  // namespace quorvel
