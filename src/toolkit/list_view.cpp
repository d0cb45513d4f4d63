#include "toolkit/list_view.h"

#include <commctrl.h>

#include <utility>

#include "base/encoding.h"
#include "toolkit/canvas.h"

namespace quorvel {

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
  params.Style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS;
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
  for (int i = 0; i < ItemCount(); ++i) InsertItem(i);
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
  // What goes with the window, its owner's other parts among them, hears nothing more of it.
  if (!OnSelectItem || Closing() || (change.uChanged & LVIF_STATE) == 0) return;
  if (((change.uOldState ^ change.uNewState) & LVIS_SELECTED) == 0 || change.iItem < 0) return;
  OnSelectItem(*this, change.iItem, (change.uNewState & LVIS_SELECTED) != 0);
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

void TListView::InsertItem(int index) {
  const TListItem& source = items_[index];
  std::wstring text = ToWide(source.Caption);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = index;
  item.lParam = reinterpret_cast<LPARAM>(source.Data);
  item.pszText = text.data();
  // The picture is drawn by this control; the system only keeps room for it.
  item.iImage = small_images_ ? source.ImageIndex : -1;
  SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  for (size_t sub = 0; sub < source.SubItems.size(); ++sub) {
    std::wstring value = ToWide(source.SubItems[sub]);
    LVITEMW cell{};
    cell.iSubItem = static_cast<int>(sub) + 1;
    cell.pszText = value.data();
    SendMessageW(Handle(), LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
  }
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
  if (HandleAllocated()) InsertItem(ItemCount() - 1);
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
  std::wstring value = ToWide(text);
  LVITEMW cell{};
  cell.iSubItem = sub_item;
  cell.pszText = value.data();
  SendMessageW(Handle(), LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
}

void TListView::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return;
  items_.erase(items_.begin() + index);
  if (pending_index_ >= ItemCount()) pending_index_ = -1;
  if (HandleAllocated()) ListView_DeleteItem(Handle(), index);
}

void TListView::Clear() {
  items_.clear();
  pending_index_ = -1;
  if (HandleAllocated()) ListView_DeleteAllItems(Handle());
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
  TWinControl::WndProc(message);
  // The client area also changes when a scroll bar comes or goes: the last column follows, or a vertical bar would
  // bring a horizontal one with it.
  if (message.Msg == WM_SIZE) FitAutoSizeColumn();
}

}  // namespace quorvel
