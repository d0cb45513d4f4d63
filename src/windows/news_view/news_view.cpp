#include "windows/news_view/news_view.h"

#include <commctrl.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "base/encoding.h"
#include "base/ini_file.h"
#include "toolkit/application.h"

namespace quorvel {
namespace {

constexpr int kDateColumnWidth = 90;
constexpr int kRowHeight = 18;
constexpr int kStatusHeight = 25;

// A pane of the splitter, or the window's bottom strip: a plain window that hands the notifications of the list
// inside it back to the list.
class TNewsPane : public TCustomControl {
  QUORVEL_CLASS(TNewsPane, TCustomControl)

 public:
  explicit TNewsPane(TComponent* owner, bool status_border = false)
      : TCustomControl(owner), status_border_(status_border) {}

  void WndProc(TMessage& message) override {
    if (message.Msg == WM_NOTIFY && message.LParam != 0) {
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(message.LParam);
      for (int i = 0; i < ControlCount(); ++i) {
        auto* list = dynamic_cast<TNewsListView*>(Controls(i));
        if (list && list->HandleAllocated() && list->Handle() == header.hwndFrom) {
          list->Notify(header);
          message.Result = 0;
          return;
        }
      }
    }
    TCustomControl::WndProc(message);
  }

 protected:
  void Paint() override {
    TCanvas& canvas = Canvas();
    canvas.Brush().SetColor(Color());
    canvas.FillRect({0, 0, Width(), Height()});
    if (!status_border_) return;
    RECT edge{0, 0, Width(), Height()};
    DrawEdge(canvas.Handle(), &edge, BDR_SUNKENOUTER, BF_TOP);
  }

 private:
  bool status_border_;
};

std::wstring Wide(const std::string& text) {
  return ToWide(text);
}

}  // namespace

// The list.

TNewsListView::TNewsListView(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
}

TNewsListView::~TNewsListView() {
  if (row_height_images_) ImageList_Destroy(row_height_images_);
}

void TNewsListView::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  params.WindowClass = WC_LISTVIEWW;
  params.Style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TNewsListView::CreateWnd() {
  TWinControl::CreateWnd();
  const HWND list = Handle();
  ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  const std::wstring date = Wide("日期");
  const std::wstring title = Wide("标题");
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = kDateColumnWidth;
  column.pszText = const_cast<wchar_t*>(date.c_str());
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  column.cx = 200;
  column.pszText = const_cast<wchar_t*>(title.c_str());
  SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  // A small-image list one pixel wide and without images: it only gives the rows their height.
  if (!row_height_images_) row_height_images_ = ImageList_Create(1, kRowHeight, ILC_COLOR32, 0, 1);
  ListView_SetImageList(list, row_height_images_, LVSIL_SMALL);
  FitTitleColumn();
}

void TNewsListView::Resize() {
  TWinControl::Resize();
  FitTitleColumn();
}

void TNewsListView::FitTitleColumn() {
  if (!HandleAllocated()) return;
  ListView_SetColumnWidth(Handle(), 1, LVSCW_AUTOSIZE_USEHEADER);
}

void TNewsListView::SetColumnCaption(int index, const std::string& caption) {
  std::wstring text = Wide(caption);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = text.data();
  SendMessageW(Handle(), LVM_SETCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

int TNewsListView::ColumnWidth(int column) {
  return ListView_GetColumnWidth(Handle(), column);
}

int TNewsListView::RowCount() {
  return ListView_GetItemCount(Handle());
}

int TNewsListView::AddRow(const TNewsItem& item, const std::string& caption, const std::string& title) {
  const std::wstring date = Wide(caption);
  LVITEMW row{};
  row.mask = LVIF_TEXT | LVIF_PARAM;
  row.iItem = RowCount();
  row.pszText = const_cast<wchar_t*>(date.c_str());
  row.lParam = reinterpret_cast<LPARAM>(&item);
  const int index = static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
  if (index >= 0) SetRowTitle(index, title);
  return index;
}

int TNewsListView::FindRow(const TNewsItem& item) {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = reinterpret_cast<LPARAM>(&item);
  return static_cast<int>(
      SendMessageW(Handle(), LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

const TNewsItem* TNewsListView::RowItem(int row) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<const TNewsItem*>(item.lParam);
}

std::string TNewsListView::RowText(int row, int column) {
  wchar_t buffer[512] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = static_cast<int>(std::size(buffer));
  SendMessageW(Handle(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return FromWide(buffer);
}

void TNewsListView::SetRowTitle(int row, const std::string& title) {
  const std::wstring text = Wide(title);
  LVITEMW item{};
  item.iSubItem = 1;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(Handle(), LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

void TNewsListView::DeleteRow(int row) {
  ListView_DeleteItem(Handle(), row);
}

void TNewsListView::Clear() {
  ListView_DeleteAllItems(Handle());
}

int TNewsListView::Selected() {
  return ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
}

void TNewsListView::Select(int row) {
  if (row < 0) {
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED);
    return;
  }
  ListView_SetItemState(Handle(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(Handle(), row, FALSE);
}

void TNewsListView::Notify(const NMHDR& header) {
  if (header.code != LVN_ITEMCHANGED || !OnSelectItem) return;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if ((change.uChanged & LVIF_STATE) == 0 || ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) == 0) return;
  OnSelectItem(change.iItem, (change.uNewState & LVIS_SELECTED) != 0);
}

// The splitter.

TNewsSplitter::TNewsSplitter(TComponent* owner) : TCustomControl(owner) {
  first_ = new TNewsPane(this);
  first_->SetParent(this);
  second_ = new TNewsPane(this);
  second_->SetParent(this);
}

void TNewsSplitter::SetLayout(bool vertical, int percent) {
  vertical_ = vertical;
  percent_ = std::clamp(percent, 0, 100);
  SetCursor(vertical_ ? crSizeNS : crSizeWE);
  PlacePanes();
}

void TNewsSplitter::PlacePanes() {
  const int room = std::max(0, Extent() - kBarSize);
  const int first = room * percent_ / 100;
  if (vertical_) {
    first_->SetBounds(0, 0, Width(), first);
    second_->SetBounds(0, first + kBarSize, Width(), room - first);
  } else {
    first_->SetBounds(0, 0, first, Height());
    second_->SetBounds(first + kBarSize, 0, room - first, Height());
  }
  Invalidate();
}

void TNewsSplitter::Resize() {
  TCustomControl::Resize();
  PlacePanes();
}

void TNewsSplitter::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect({0, 0, Width(), Height()});
}

void TNewsSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  dragging_ = true;
  SetMouseCapture(true);
}

void TNewsSplitter::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!dragging_) return;
  const int room = std::max(1, Extent() - kBarSize);
  const int position = (vertical_ ? y : x) - kBarSize / 2;
  percent_ = std::clamp(position * 100 / room, 0, 100);
  PlacePanes();
}

void TNewsSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (!dragging_) return;
  dragging_ = false;
  SetMouseCapture(false);
}

// The window.

Tfrm_NewsView::Tfrm_NewsView(TComponent* owner, TSystem_News& news, IModuleHost& host)
    : Tfrm_ModuleFormBase(owner), news_(news), host_(host) {
  static const bool localized_list = [] {
    RegisterLocalizedClass(TNewsListView::StaticClass().Name, LocalizeListColumns);
    return true;
  }();
  (void)localized_list;
  BeginLoading();
  SetName("frm_NewsView");
  SetText("公告");
  pl_Title->SetCaption("   公告");
  SetPosition(TPosition::poScreenCenter);
  SetClientSize(kWidth, kHeight);

  auto* status = new TNewsPane(this, true);
  status->SetName("UiPanel1");
  status->SetParent(pl_Container);
  status->SetAlign(TAlign::alBottom);
  status->SetHeight(kStatusHeight);
  chkAuto_ = new TCheckBox(this);
  chkAuto_->SetName("chkAuto");
  chkAuto_->SetParent(status);
  chkAuto_->SetBounds(8, 5, 420, 17);
  TFont font;
  font.SetName("宋体");
  font.SetHeight(-12);
  font.SetColor(clRed);
  chkAuto_->SetFont(font);
  chkAuto_->SetText("有未读公告或新的公告时自动弹出公告窗口");
  chkAuto_->OnClick = [this](TComponent&) { AutoPopNews = chkAuto_->Checked(); };

  UiSplitter1_ = new TNewsSplitter(this);
  UiSplitter1_->SetName("UiSplitter1");
  UiSplitter1_->SetParent(pl_Container);
  UiSplitter1_->SetAlign(TAlign::alClient);
  lv_NewsList_ = new TNewsListView(this);
  lv_NewsList_->SetName("lv_NewsList");
  lv_NewsList_->SetParent(&UiSplitter1_->FirstPane());
  lv_NewsList_->SetAlign(TAlign::alClient);
  lv_NewsList_->OnSelectItem = [this](int row, bool selected) { SelectItem(row, selected); };
  Web_ = new TWebView(this);
  Web_->SetName("Web");
  Web_->SetParent(&UiSplitter1_->SecondPane());
  Web_->SetAlign(TAlign::alClient);
  EndLoading();
  SetActiveControl(lv_NewsList_);
}

void Tfrm_NewsView::WindowShowing() {
  Tfrm_ModuleFormBase::WindowShowing();
  chkAuto_->SetChecked(AutoPopNews);
  const IniFile config(host_.GetAppPath() / "Config.ini");
  UiSplitter1_->SetLayout(config.ReadInteger("NEWS", "Orientation", 1) != 0, config.ReadInteger("NEWS", "Percent", 25));
}

void Tfrm_NewsView::WndProc(TMessage& message) {
  if ((message.Msg == WM_NEWS_ITEM || message.Msg == WM_NEWS_REMOVE) && message.WParam != 0) {
    const auto& item = *reinterpret_cast<const TNewsItem*>(message.WParam);
    if (message.Msg == WM_NEWS_ITEM) {
      NewsItemArrived(item);
    } else {
      NewsItemRemoved(item);
    }
    message.Result = 0;
    return;
  }
  Tfrm_ModuleFormBase::WndProc(message);
}

void Tfrm_NewsView::NewsItemArrived(const TNewsItem& item) {
  TNewsListView& list = *lv_NewsList_;
  const int selected = list.Selected();
  const int row = list.FindRow(item);
  if (row < 0) {
    list.AddRow(item, NewsDateCaption(item.OptDate), item.Title);
    return;
  }
  list.SetRowTitle(row, item.Title);
  if (list.RowCount() > 0) list.Select(std::min(selected, list.RowCount() - 1));
}

void Tfrm_NewsView::NewsItemRemoved(const TNewsItem& item) {
  TNewsListView& list = *lv_NewsList_;
  const int selected = list.Selected();
  const int row = list.FindRow(item);
  if (row < 0) return;
  list.DeleteRow(row);
  if (list.RowCount() > 0) list.Select(std::min(selected, list.RowCount() - 1));
}

void Tfrm_NewsView::SelectItem(int row, bool) {
  // The old page goes at once, also while the new one loads.
  Web_->Navigate("about:blank");
  const TAliveGuard alive(*this);
  Application().ProcessMessages();
  if (!alive || row < 0) return;
  const TNewsItem* item = lv_NewsList_->RowItem(row);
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
    return form_->List().AddRow(item, caption, title);
  }
  void SelectRow(int row) override { form_->List().Select(row); }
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
