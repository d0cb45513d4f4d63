#include "windows/news_view/news_view.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "base/ini_file.h"
#include "toolkit/application.h"
#include "toolkit/image_list.h"

namespace quorvel {
namespace {

constexpr int kDateColumnWidth = 90;
constexpr int kRowHeight = 18;
constexpr int kStatusHeight = 25;

}  // namespace

Tfrm_NewsView::Tfrm_NewsView(TComponent* owner, TSystem_News& news, IModuleHost& host)
    : Tfrm_ModuleFormBase(owner), news_(news), host_(host) {
  BeginLoading();
  SetName("frm_NewsView");
  SetText("公告");
  pl_Title->SetCaption("   公告");
  SetPosition(TPosition::poScreenCenter);
  SetClientSize(kWidth, kHeight);

  UiPanel1_ = new TPanel(this);
  UiPanel1_->SetName("UiPanel1");
  UiPanel1_->SetCaption("");
  UiPanel1_->SetParent(pl_Container);
  UiPanel1_->SetAlign(TAlign::alBottom);
  UiPanel1_->SetHeight(kStatusHeight);
  UiPanel1_->SetBevelOuter(TBevelCut::bvLowered);
  chkAuto_ = new TCheckBox(this);
  chkAuto_->SetName("chkAuto");
  chkAuto_->SetParent(UiPanel1_);
  chkAuto_->SetBounds(8, 4, 420, 17);
  TFont font;
  font.SetName("宋体");
  font.SetHeight(-12);
  font.SetColor(clRed);
  chkAuto_->SetFont(font);
  chkAuto_->SetText("有未读公告或新的公告时自动弹出公告窗口");
  chkAuto_->OnClick = [this](TComponent&) { AutoPopNews = chkAuto_->Checked(); };

  // The list, the bar against it, and the page in what is left; the bar's settings come when the window shows.
  lv_NewsList_ = new TListView(this);
  lv_NewsList_->SetName("lv_NewsList");
  lv_NewsList_->SetParent(pl_Container);
  lv_NewsList_->SetAlign(TAlign::alTop);
  lv_NewsList_->SetBorderStyle(TBorderStyle::bsSingle);
  lv_NewsList_->SetGridLines(true);
  lv_NewsList_->SetHideSelection(false);
  lv_NewsList_->AddColumn("日期", kDateColumnWidth);
  lv_NewsList_->AddColumn("标题", 200, true);
  // One pixel wide and without pictures: it gives the rows their height.
  lv_NewsList_->SetSmallImages(new TImageList(this, 1, kRowHeight));
  lv_NewsList_->OnSelectItem = [this](TComponent&, int row, bool) { SelectItem(row); };
  UiSplitter1_ = new TSplitter(this);
  UiSplitter1_->SetName("UiSplitter1");
  UiSplitter1_->SetParent(pl_Container);
  UiSplitter1_->SetParentColor(false);
  UiSplitter1_->SetColor(clBtnFace);
  Web_ = new TWebView(this);
  Web_->SetName("Web");
  Web_->SetParent(pl_Container);
  Web_->SetAlign(TAlign::alClient);
  EndLoading();
  Split(true, 25);
  SetActiveControl(lv_NewsList_);
}

int Tfrm_NewsView::AddRow(const TNewsItem& item, const std::string& caption, const std::string& title) {
  lv_NewsList_->AddItem({caption, {title}, -1, &item});
  return lv_NewsList_->ItemCount() - 1;
}

void Tfrm_NewsView::WindowShowing() {
  Tfrm_ModuleFormBase::WindowShowing();
  chkAuto_->SetChecked(AutoPopNews);
  const IniFile config(host_.GetAppPath() / "Config.ini");
  Split(config.ReadInteger("NEWS", "Orientation", 1) != 0, config.ReadInteger("NEWS", "Percent", 25));
}

void Tfrm_NewsView::Split(bool vertical, int percent) {
  const TAlign align = vertical ? TAlign::alTop : TAlign::alLeft;
  pl_Container->DisableAlign();
  lv_NewsList_->SetAlign(align);
  UiSplitter1_->SetAlign(align);
  UiSplitter1_->SetBounds(0, 0, kSplitterSize, kSplitterSize);
  TRect room = pl_Container->ClientRect();
  pl_Container->AdjustClientRect(room);
  const int extent = (vertical ? room.Height() - UiPanel1_->Height() : room.Width()) - kSplitterSize;
  const int first = std::max(extent, 0) * std::clamp(percent, 0, 100) / 100;
  if (vertical) {
    lv_NewsList_->SetHeight(first);
  } else {
    lv_NewsList_->SetWidth(first);
  }
  pl_Container->EnableAlign();
}

void Tfrm_NewsView::WndProc(TMessage& message) {
  if ((message.Msg == WM_NEWS_ITEM || message.Msg == WM_NEWS_DELETE) && message.WParam != 0) {
    const auto& item = *reinterpret_cast<const TNewsItem*>(message.WParam);
    if (message.Msg == WM_NEWS_ITEM) {
      NewsItemArrived(item);
    } else {
      NewsItemDeleted(item);
    }
    message.Result = 0;
    return;
  }
  Tfrm_ModuleFormBase::WndProc(message);
}

void Tfrm_NewsView::NewsItemArrived(const TNewsItem& item) {
  TListView& list = *lv_NewsList_;
  const int selected = list.ItemIndex();
  const int row = list.IndexOfData(&item);
  if (row < 0) {
    AddRow(item, NewsDateCaption(item.OptDate), item.Title);
    return;
  }
  list.SetItemText(row, 1, item.Title);
  if (list.ItemCount() > 0) list.SetItemIndex(std::min(selected, list.ItemCount() - 1));
}

void Tfrm_NewsView::NewsItemDeleted(const TNewsItem& item) {
  TListView& list = *lv_NewsList_;
  const int selected = list.ItemIndex();
  const int row = list.IndexOfData(&item);
  if (row < 0) return;
  list.DeleteItem(row);
  if (list.ItemCount() > 0) list.SetItemIndex(std::min(selected, list.ItemCount() - 1));
}

void Tfrm_NewsView::SelectItem(int row) {
  // The old page goes at once, also while the new one loads.
  Web_->Navigate("about:blank");
  const TAliveGuard alive(*this);
  Application().ProcessMessages();
  if (!alive || row < 0 || row >= lv_NewsList_->ItemCount()) return;
  const auto* item = static_cast<const TNewsItem*>(lv_NewsList_->Item(row).Data);
  if (!item) return;
  std::string key;
  {
    // The polling thread may change the item at any time but during its own send.
    const std::lock_guard lock(news_.NewsLock());
    key = item->KeyID;
  }
  news_.OpenNewsItem(key);
}

namespace {

// The service's view of one window; the window's handle is made at once, on this thread, so that the polling
// thread only ever reads it.
class TNewsViewWindow final : public INewsView {
 public:
  TNewsViewWindow(TSystem_News& news, IModuleHost& host)
      : form_(MakeModuleForm<Tfrm_NewsView>(news, host)), handle_(form_->Handle()) {}

  HWND Handle() const override { return handle_; }
  void ClearRows() override { form_->List().Clear(); }
  int AddRow(const TNewsItem& item, const std::string& caption, const std::string& title) override {
    return form_->AddRow(item, caption, title);
  }
  void SelectRow(int row) override { form_->List().SetItemIndex(row); }
  void ShowModal() override { form_->ShowModal(); }
  void Navigate(const std::string& address) override { form_->Web().Navigate(address); }

 private:
  ModuleFormPtr<Tfrm_NewsView> form_;
  HWND handle_;
};

}  // namespace

std::unique_ptr<INewsView> MakeNewsView(TSystem_News& news, IModuleHost& host) {
  return std::make_unique<TNewsViewWindow>(news, host);
}

}  // namespace quorvel
