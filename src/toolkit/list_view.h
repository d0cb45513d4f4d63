// The list view: the system's list of rows in columns (the report view), read-only, with an optional picture in
// front of each row from an image list. Colours and font styles of rows and cells can be chosen as they are drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/unique_handle.h"
#include "platform/win32.h"
#include "toolkit/image_list.h"
#include "toolkit/win_control.h"

#include <commctrl.h>

namespace quorvel {

struct TListColumn {
  std::string Caption;
  int Width = 50;
};

struct TListItem {
  std::string Caption;
  std::vector<std::string> SubItems;
  int ImageIndex = -1;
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

class TListView : public TWinControl {
  QUORVEL_CLASS(TListView, TWinControl)

 public:
  explicit TListView(TComponent* owner);
  ~TListView() override;

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const TListColumn& Column(int index) const { return columns_.at(index); }
  void AddColumn(const std::string& caption, int width);
  void SetColumnCaption(int index, const std::string& caption);
  void SetColumnWidth(int index, int width);

  int ItemCount() const { return static_cast<int>(items_.size()); }
  const TListItem& Item(int index) const { return items_.at(index); }
  void AddItem(TListItem item);
  void Clear();
  // Changes made between these show at once when the last EndUpdate comes.
  void BeginUpdate();
  void EndUpdate();

  bool ShowColumnHeaders() const { return show_headers_; }
  void SetShowColumnHeaders(bool show);
  // Pictures in front of the rows; the caller keeps the list. Rows are at least as high as its pictures.
  TImageList* SmallImages() const { return small_images_; }
  void SetSmallImages(TImageList* images);

  // Before each row is drawn (SubItem 0), and before each of its cells.
  TListDrawEvent OnCustomDrawItem;
  TListDrawEvent OnCustomDrawSubItem;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void InsertColumn(int index);
  void InsertItem(int index);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  static LRESULT CALLBACK ParentProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                          DWORD_PTR data);

  std::vector<TListColumn> columns_;
  std::vector<TListItem> items_;
  bool show_headers_ = true;
  TImageList* small_images_ = nullptr;
  int updating_ = 0;
  HWND hooked_parent_ = nullptr;
  // Fixes the rows' height to the pictures'; holds no pictures itself.
  UniqueHandle<HIMAGELIST, ImageList_Destroy> row_images_;
  UniqueGdiObject bold_font_;
  TListDrawState row_state_;
};

}  // namespace quorvel
