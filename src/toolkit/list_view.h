// The list view: the system's list of rows in columns (the report view), read-only, with an optional picture in
// front of each row from an image list. Colours and font styles of rows and cells can be chosen as they are drawn.
// One row at a time can be selected, whole; each row may carry a pointer to what it shows. The rows are kept here
// and the system's list asks only for those it shows, so filling a list of thousands is at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/unique_handle.h"
#include "platform/win32.h"
#include "toolkit/image_list.h"
#include "toolkit/panel.h"
#include "toolkit/win_control.h"

#include <commctrl.h>

namespace quorvel {

struct TListColumn {
  std::string Caption;
  int Width = 50;
  // The column takes the width that the columns before it leave, also as the list is resized; the last one only.
  bool AutoSize = false;
};

struct TListItem {
  std::string Caption;
  std::vector<std::string> SubItems;
  int ImageIndex = -1;
  // What the row stands for; the list only compares it.
  const void* Data = nullptr;
};

// What a row or cell is drawn with; a handler changes what it wants.
struct TListDrawState {
  int Item = 0;
  int SubItem = 0;  // 0: the row's caption
  bool Selected = false;
  TColor TextColor = clWindowText;
  TColor BackColor = clWindow;
  TFontStyles Style = 0;
};
using TListDrawEvent = std::function<void(TComponent& sender, TListDrawState& state)>;
// A row became selected, or stopped being selected.
using TListSelectEvent = std::function<void(TComponent& sender, int item, bool selected)>;

class TListView : public TWinControl {
  QUORVEL_CLASS(TListView, TWinControl)

 public:
  explicit TListView(TComponent* owner);
  ~TListView() override;

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const TListColumn& Column(int index) const { return columns_.at(index); }
  void AddColumn(const std::string& caption, int width, bool auto_size = false);
  void SetColumnCaption(int index, const std::string& caption);
  void SetColumnWidth(int index, int width);

  int ItemCount() const { return static_cast<int>(items_.size()); }
  const TListItem& Item(int index) const { return items_.at(index); }
  // The row shows at once, or within a moment when many come together.
  void AddItem(TListItem item);
  // Sub-item 0 is the caption.
  void SetItemText(int index, int sub_item, const std::string& text);
  void DeleteItem(int index);
  void Clear();
  // The first row that carries the data, or -1.
  int IndexOfData(const void* data) const;
  // The selected row, or -1.
  int ItemIndex();
  // Selects the row, gives it the focus mark and scrolls it into view; -1 clears the selection.
  void SetItemIndex(int index);
  // Changes made between these show at once when the last EndUpdate comes.
  void BeginUpdate();
  void EndUpdate();

  bool ShowColumnHeaders() const { return show_headers_; }
  void SetShowColumnHeaders(bool show);
  bool GridLines() const { return grid_lines_; }
  void SetGridLines(bool grid_lines);
  // The selection is hidden while the list has no focus.
  bool HideSelection() const { return hide_selection_; }
  void SetHideSelection(bool hide);
  // bsSingle: a sunken edge round the list.
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  // Pictures in front of the rows; the caller keeps the list. Rows are at least as high as its pictures.
  TImageList* SmallImages() const { return small_images_; }
  void SetSmallImages(TImageList* images);

  // Before each row is drawn (SubItem 0), and before each of its cells.
  TListDrawEvent OnCustomDrawItem;
  TListDrawEvent OnCustomDrawSubItem;
  // For every change of a row's selection: as the old row is deselected and as the new one is selected.
  TListSelectEvent OnSelectItem;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Resize() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void InsertColumn(int index);
  // The control's count of rows follows ours.
  void SyncItemCount();
  void GetDisplayInfo(LVITEMW& item) const;
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  // The list or its owner is being destroyed.
  bool Closing() const;
  void ItemChanged(const NMLISTVIEW& change);
  void FitAutoSizeColumn();
  static LRESULT CALLBACK ParentProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                          DWORD_PTR data);

  std::vector<TListColumn> columns_;
  std::vector<TListItem> items_;
  bool show_headers_ = true;
  bool grid_lines_ = false;
  bool hide_selection_ = true;
  TBorderStyle border_style_ = TBorderStyle::bsNone;
  // The selection asked for before the window exists.
  int pending_index_ = -1;
  // The row that the control last said was selected, for a change that it tells for all rows at once.
  int selected_ = -1;
  // The rows that the control counts, and whether ours are to be told to it soon.
  int control_count_ = 0;
  bool count_pending_ = false;
  DWORD synced_at_ = 0;
  TImageList* small_images_ = nullptr;
  int updating_ = 0;
  HWND hooked_parent_ = nullptr;
  // Fixes the rows' height to the pictures'; holds no pictures itself.
  UniqueHandle<HIMAGELIST, ImageList_Destroy> row_images_;
  UniqueGdiObject bold_font_;
  TListDrawState row_state_;
};

}  // namespace quorvel
