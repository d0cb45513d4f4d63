// The news window "公告": the announcements with their dates and titles, split from the page of the selected one,
// and a check box that turns the automatic pop-up of unread announcements on or off. The news service makes it for
// each showing, fills it, shows it modally and frees it; meanwhile its polling thread sends it new items.
#pragma once

#include <memory>
#include <string>

#include "connections/news/news_view.h"
#include "connections/news/system_news.h"
#include "core/host_interfaces.h"
#include "toolkit/check_box.h"
#include "windows/agreement/web_view.h"
#include "windows/form_base/localize.h"
#include "windows/form_base/module_form_base.h"

struct _IMAGELIST;

namespace quorvel {

// The system's list view in report mode, one row per announcement, each row carrying its item. The language file
// names its column captions as for the toolkit's list view.
class TNewsListView : public TWinControl, public ILocalizedColumns {
  QUORVEL_CLASS(TNewsListView, TWinControl)

 public:
  explicit TNewsListView(TComponent* owner);
  ~TNewsListView() override;

  int RowCount();
  int AddRow(const TNewsItem& item, const std::string& caption, const std::string& title);
  // -1 when no row carries the item.
  int FindRow(const TNewsItem& item);
  const TNewsItem* RowItem(int row);
  std::string RowText(int row, int column);
  void SetRowTitle(int row, const std::string& title);
  void DeleteRow(int row);
  void Clear();
  // -1 when none is selected.
  int Selected();
  // Selects the row and shows it; -1 clears the selection.
  void Select(int row);
  int ColumnWidth(int column);
  int ColumnCount() const override { return 2; }
  void SetColumnCaption(int index, const std::string& caption) override;

  // For every change of a row's selection, as the row is selected and as it is deselected.
  std::function<void(int row, bool selected)> OnSelectItem;

  // The list's notifications, which its parent hands back.
  void Notify(const NMHDR& header);

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Resize() override;

 private:
  void FitTitleColumn();
  ::_IMAGELIST* row_height_images_ = nullptr;
};

// Two panes, one above the other or side by side, with a bar between them that the trader can drag.
class TNewsSplitter : public TCustomControl {
  QUORVEL_CLASS(TNewsSplitter, TCustomControl)

 public:
  static constexpr int kBarSize = 4;

  explicit TNewsSplitter(TComponent* owner);

  TWinControl& FirstPane() const { return *first_; }
  TWinControl& SecondPane() const { return *second_; }
  // True: the first pane above the second.
  bool Vertical() const { return vertical_; }
  // The first pane's share in percent, 0 to 100.
  int Percent() const { return percent_; }
  void SetLayout(bool vertical, int percent);

 protected:
  void Resize() override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void PlacePanes();
  int Extent() const { return vertical_ ? Height() : Width(); }

  TWinControl* first_ = nullptr;
  TWinControl* second_ = nullptr;
  bool vertical_ = true;
  int percent_ = 25;
  bool dragging_ = false;
};

class Tfrm_NewsView : public Tfrm_ModuleFormBase {
  QUORVEL_CLASS(Tfrm_NewsView, Tfrm_ModuleFormBase)

 public:
  static constexpr int kWidth = 892;
  static constexpr int kHeight = 566;

  Tfrm_NewsView(TComponent* owner, TSystem_News& news, IModuleHost& host);

  TSystem_News& News() const { return news_; }
  TNewsListView& List() const { return *lv_NewsList_; }
  TWebView& Web() const { return *Web_; }
  TCheckBox& AutoPopup() const { return *chkAuto_; }
  TNewsSplitter& Splitter() const { return *UiSplitter1_; }

  void WndProc(TMessage& message) override;

 protected:
  // After the language file: the check box and the splitter as the settings stand now.
  void WindowShowing() override;

 private:
  void NewsItemArrived(const TNewsItem& item);
  void NewsItemRemoved(const TNewsItem& item);
  void SelectItem(int row, bool selected);

  TSystem_News& news_;
  IModuleHost& host_;
  TNewsSplitter* UiSplitter1_ = nullptr;
  TNewsListView* lv_NewsList_ = nullptr;
  TWebView* Web_ = nullptr;
  TCheckBox* chkAuto_ = nullptr;
};

// The news service's window, made for one showing.
std::unique_ptr<INewsView> MakeNewsView(TSystem_News& news, IModuleHost& host);

}  // namespace quorvel
