#include "toolkit/list_view.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "base/encoding.h"
#include "base/text.h"
#include "toolkit/canvas.h"

namespace quorvel {
namespace {

// Rows added are told to the control at most this often: under some systems each new count lays out and repaints
// the scroll bar, which for thousands of rows added one by one held the window for seconds.
constexpr UINT_PTR kCountTimer = 0x5157;
constexpr UINT kCountDelayMs = 50;

}  // namespace

TListView::TListView(TComponent* owner) : TWinControl(owner) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
}

TListView::~TListView() {
  DestroyHandle();
  if (small_images_) small_images_->RemoveFreeNotification(this);
}

void TListView::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClass = WC_LISTVIEWW;
  // The rows stay ours and the control asks for those it shows, so that a list of thousands costs what a screen does.
  params.Style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_OWNERDATA;
  if (!show_headers_) params.Style |= LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
  if (!hide_selection_) params.Style |= LVS_SHOWSELALWAYS;
  if (border_style_ == TBorderStyle::bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd() {
  TWinControl::CreateWnd();
  const HWND window = Handle();
  ListView_SetExtendedListViewStyle(window, LVS_EX_FULLROWSELECT | (grid_lines_ ? LVS_EX_GRIDLINES : 0));
  ListView_SetBkColor(window, ColorToRGB(Color()));
  ListView_SetTextBkColor(window, ColorToRGB(Color()));
  if (small_images_) {
    row_images_.Reset(ImageList_Create(small_images_->Width(), small_images_->Height(), ILC_COLOR24, 0, 1));
    ListView_SetImageList(window, row_images_.Get(), LVSIL_SMALL);
  }
  for (int i = 0; i < ColumnCount(); ++i) InsertColumn(i);
  selected_ = -1;
  control_count_ = 0;
  count_pending_ = false;
  SyncItemCount();
  FitAutoSizeColumn();
  // The list's notices go to its parent's window; this control answers them.
  hooked_parent_ = GetParent(window);
  if (hooked_parent_) {
    SetWindowSubclass(hooked_parent_, &ParentProcedure, reinterpret_cast<UINT_PTR>(this),
                      reinterpret_cast<DWORD_PTR>(this));
  }
  const int pending = std::exchange(pending_index_, -1);
  if (pending >= 0) SetItemIndex(pending);
}

void TListView::DestroyWnd() {
  // The selection comes back with the window.
  pending_index_ = ItemIndex();
  if (hooked_parent_ && IsWindow(hooked_parent_)) {
    RemoveWindowSubclass(hooked_parent_, &ParentProcedure, reinterpret_cast<UINT_PTR>(this));
  }
  hooked_parent_ = nullptr;
  TWinControl::DestroyWnd();
  row_images_.Reset();
}

LRESULT CALLBACK TListView::ParentProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                            DWORD_PTR data) {
  auto* list = reinterpret_cast<TListView*>(data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &ParentProcedure, id);
    list->hooked_parent_ = nullptr;
  } else if (message == WM_NOTIFY && list->HandleAllocated()) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header->hwndFrom == list->Handle() && header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
      try {
        return list->CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lparam));
      } catch (...) {
        ReportCurrentException();
        return CDRF_DODEFAULT;
      }
    }
    if (header->hwndFrom == list->Handle() && header->code == static_cast<UINT>(LVN_GETDISPINFOW)) {
      list->GetDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(lparam)->item);
      return 0;
    }
    if (header->hwndFrom == list->Handle() && header->code == static_cast<UINT>(LVN_ITEMCHANGED)) {
      try {
        list->ItemChanged(*reinterpret_cast<NMLISTVIEW*>(lparam));
      } catch (...) {
        ReportCurrentException();
      }
      return 0;
    }
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT TListView::CustomDraw(NMLVCUSTOMDRAW& draw) {
  const DWORD stage = draw.nmcd.dwDrawStage;
  if (stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  const int item = static_cast<int>(draw.nmcd.dwItemSpec);
  const bool row_stage = stage == CDDS_ITEMPREPAINT;
  const bool cell_stage = stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM);
  if (stage == CDDS_ITEMPOSTPAINT) {
    // The row's picture, from the toolkit's image list, where the system keeps room for one.
    if (small_images_ && item >= 0 && item < ItemCount() && items_[item].ImageIndex >= 0) {
      RECT icon{LVIR_ICON, 0, 0, 0};
      if (SendMessageW(Handle(), LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&icon))) {
        TCanvas canvas;
        canvas.SetHandle(draw.nmcd.hdc);
        small_images_->Draw(canvas, icon.left, icon.top + (icon.bottom - icon.top - small_images_->Height()) / 2,
                            items_[item].ImageIndex, Enabled());
        canvas.SetHandle(nullptr);
      }
    }
    return CDRF_DODEFAULT;
  }
  if (!row_stage && !cell_stage) return CDRF_DODEFAULT;
  // A cell starts from what its row was given.
  TListDrawState state;
  if (row_stage) {
    state.Item = item;
    state.Selected = (draw.nmcd.uItemState & CDIS_SELECTED) != 0;
    state.BackColor = Color();
    state.TextColor = Font().Color();
  } else {
    state = row_state_;
    state.SubItem = draw.iSubItem;
  }
  const TListDrawEvent& event = row_stage ? OnCustomDrawItem : OnCustomDrawSubItem;
  if (event) event(*this, state);
  if (row_stage) row_state_ = state;
  if (!state.Selected) draw.nmcd.uItemState &= ~(CDIS_SELECTED | CDIS_FOCUS);
  draw.clrText = ColorToRGB(state.TextColor);
  draw.clrTextBk = ColorToRGB(state.BackColor);
  LRESULT result = row_stage ? CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
  if (state.Style & fsBold) {
    if (!bold_font_) {
      TFont bold;
      bold.Assign(Font());
      bold.SetStyle(fsBold);
      LOGFONTW font{};
      GetObjectW(bold.Handle(), sizeof(font), &font);
      bold_font_.Reset(CreateFontIndirectW(&font));
    }
    SelectObject(draw.nmcd.hdc, bold_font_.Get());
    result |= CDRF_NEWFONT;
  } else if (cell_stage) {
    SelectObject(draw.nmcd.hdc, Font().Handle());
    result |= CDRF_NEWFONT;
  }
  return result;
}

bool TListView::Closing() const {
  return Destroying() || (Owner() && Owner()->Destroying());
}

void TListView::ItemChanged(const NMLISTVIEW& change) {
  if ((change.uChanged & LVIF_STATE) == 0 || ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) == 0) return;
  const bool selected = (change.uNewState & LVIS_SELECTED) != 0;
  // A change of all rows at once (-1) is told for the one row that was selected.
  int item = change.iItem;
  if (item < 0) {
    if (selected || selected_ < 0) return;
    item = selected_;
  }
  if (selected) {
    selected_ = item;
  } else if (item == selected_) {
    selected_ = -1;
  }
  // What goes with the window, its owner's other parts among them, hears nothing more of it.
  if (!OnSelectItem || Closing()) return;
  OnSelectItem(*this, item, selected);
}

void TListView::GetDisplayInfo(LVITEMW& item) const {
  if (item.iItem < 0 || item.iItem >= ItemCount()) return;
  const TListItem& source = items_[item.iItem];
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    const std::string* text = nullptr;
    if (item.iSubItem == 0) {
      text = &source.Caption;
    } else if (item.iSubItem <= static_cast<int>(source.SubItems.size())) {
      text = &source.SubItems[item.iSubItem - 1];
    }
    // No more is made wide than the control can take: a text of megabytes costs a row no more than its start.
    const auto room = static_cast<size_t>(item.cchTextMax - 1);
    std::wstring wide = text ? ToWide(CutToBytes(*text, room * 2)) : std::wstring();
    if (wide.size() > room) wide.resize(room);
    std::copy(wide.begin(), wide.end(), item.pszText);
    item.pszText[wide.size()] = L'\0';
  }
  // The picture is drawn by this control; the system only keeps room for it.
  if (item.mask & LVIF_IMAGE) item.iImage = small_images_ ? source.ImageIndex : -1;
}

void TListView::FitAutoSizeColumn() {
  if (!HandleAllocated() || columns_.empty() || !columns_.back().AutoSize) return;
  ListView_SetColumnWidth(Handle(), ColumnCount() - 1, LVSCW_AUTOSIZE_USEHEADER);
}

void TListView::Resize() {
  TWinControl::Resize();
  FitAutoSizeColumn();
}

void TListView::InsertColumn(int index) {
  const std::wstring caption = ToWide(columns_[index].Caption);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.pszText = const_cast<wchar_t*>(caption.c_str());
  column.cx = columns_[index].Width;
  column.iSubItem = index;
  SendMessageW(Handle(), LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

void TListView::SyncItemCount() {
  if (!HandleAllocated()) return;
  if (count_pending_) {
    KillTimer(Handle(), kCountTimer);
    count_pending_ = false;
  }
  if (control_count_ == ItemCount()) return;
  control_count_ = ItemCount();
  synced_at_ = GetTickCount();
  ListView_SetItemCountEx(Handle(), control_count_, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void TListView::AddColumn(const std::string& caption, int width, bool auto_size) {
  columns_.push_back({caption, width, auto_size});
  if (!HandleAllocated()) return;
  InsertColumn(ColumnCount() - 1);
  FitAutoSizeColumn();
}

void TListView::SetColumnCaption(int index, const std::string& caption) {
  if (index < 0 || index >= ColumnCount() || columns_[index].Caption == caption) return;
  columns_[index].Caption = caption;
  if (!HandleAllocated()) return;
  std::wstring text = ToWide(caption);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = text.data();
  SendMessageW(Handle(), LVM_SETCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

void TListView::SetColumnWidth(int index, int width) {
  if (index < 0 || index >= ColumnCount() || columns_[index].Width == width) return;
  columns_[index].Width = width;
  if (HandleAllocated()) ListView_SetColumnWidth(Handle(), index, width);
}

void TListView::AddItem(TListItem item) {
  items_.push_back(std::move(item));
  if (!HandleAllocated() || count_pending_ || updating_ > 0) return;
  // A row now and then shows at once; the rows of a burst come together a moment later.
  if (GetTickCount() - synced_at_ >= kCountDelayMs) {
    SyncItemCount();
    return;
  }
  count_pending_ = SetTimer(Handle(), kCountTimer, kCountDelayMs, nullptr) != 0;
  if (!count_pending_) SyncItemCount();
}

void TListView::SetItemText(int index, int sub_item, const std::string& text) {
  if (index < 0 || index >= ItemCount() || sub_item < 0) return;
  TListItem& item = items_[index];
  if (sub_item == 0) {
    item.Caption = text;
  } else {
    if (static_cast<int>(item.SubItems.size()) < sub_item) item.SubItems.resize(sub_item);
    item.SubItems[sub_item - 1] = text;
  }
  if (!HandleAllocated()) return;
  SyncItemCount();
  ListView_RedrawItems(Handle(), index, index);
}

void TListView::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return;
  // The control holds every row before one goes, so that both count the same rows after.
  SyncItemCount();
  items_.erase(items_.begin() + index);
  if (pending_index_ >= ItemCount()) pending_index_ = -1;
  if (!HandleAllocated()) return;
  if (selected_ == index) {
    selected_ = -1;
  } else if (selected_ > index) {
    --selected_;
  }
  --control_count_;
  ListView_DeleteItem(Handle(), index);
}

void TListView::Clear() {
  items_.clear();
  pending_index_ = -1;
  if (HandleAllocated()) {
    SyncItemCount();
    ListView_DeleteAllItems(Handle());
  }
  selected_ = -1;
}

int TListView::IndexOfData(const void* data) const {
  for (int i = 0; i < ItemCount(); ++i) {
    if (items_[i].Data == data) return i;
  }
  return -1;
}

int TListView::ItemIndex() {
  if (!HandleAllocated()) return pending_index_;
  return ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
}

void TListView::SetItemIndex(int index) {
  if (index >= ItemCount()) index = -1;
  if (!HandleAllocated()) {
    pending_index_ = index;
    return;
  }
  SyncItemCount();
  if (index < 0) {
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED);
    return;
  }
  ListView_SetItemState(Handle(), index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(Handle(), index, FALSE);
}

void TListView::BeginUpdate() {
  if (updating_++ == 0 && HandleAllocated()) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TListView::EndUpdate() {
  if (updating_ == 0 || --updating_ > 0 || !HandleAllocated()) return;
  SyncItemCount();
  SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TListView::SetShowColumnHeaders(bool show) {
  if (show == show_headers_) return;
  show_headers_ = show;
  RecreateWnd();
}

void TListView::SetGridLines(bool grid_lines) {
  if (grid_lines == grid_lines_) return;
  grid_lines_ = grid_lines;
  if (HandleAllocated()) {
    ListView_SetExtendedListViewStyleEx(Handle(), LVS_EX_GRIDLINES, grid_lines ? LVS_EX_GRIDLINES : 0);
  }
}

void TListView::SetHideSelection(bool hide) {
  if (hide == hide_selection_) return;
  hide_selection_ = hide;
  RecreateWnd();
}

void TListView::SetBorderStyle(TBorderStyle style) {
  if (style == border_style_) return;
  border_style_ = style;
  RecreateWnd();
}

void TListView::SetSmallImages(TImageList* images) {
  if (images == small_images_) return;
  if (small_images_) small_images_->RemoveFreeNotification(this);
  small_images_ = images;
  if (images) images->FreeNotification(this);
  RecreateWnd();
}

void TListView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == small_images_) {
    small_images_ = nullptr;
    // A list that goes with the same owner is not made again.
    if (!Closing()) RecreateWnd();
  }
}

void TListView::WndProc(TMessage& message) {
  if (message.Msg == CM_COLORCHANGED && HandleAllocated()) {
    ListView_SetBkColor(Handle(), ColorToRGB(Color()));
    ListView_SetTextBkColor(Handle(), ColorToRGB(Color()));
  }
  if (message.Msg == CM_FONTCHANGED) bold_font_.Reset();
  if (message.Msg == WM_TIMER && message.WParam == kCountTimer) {
    SyncItemCount();
    message.Result = 0;
    return;
  }
  TWinControl::WndProc(message);
  // The client area also changes when a scroll bar comes or goes: the last column follows, or a vertical bar would
  // bring a horizontal one with it.
  if (message.Msg == WM_SIZE) FitAutoSizeColumn();
}

}  // namespace quorvel
