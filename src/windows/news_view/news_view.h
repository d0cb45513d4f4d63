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
#include "toolkit/list_view.h"
#include "toolkit/panel.h"
#include "toolkit/splitter.h"
#include "windows/agreement/web_view.h"
#include "windows/form_base/module_form_base.h"

namespace quorvel {

class Tfrm_NewsView : public Tfrm_ModuleFormBase {
  QUORVEL_CLASS(Tfrm_NewsView, Tfrm_ModuleFormBase)

 public:
  static constexpr int kWidth = 892;
  static constexpr int kHeight = 566;
  static constexpr int kSplitterSize = 4;

  Tfrm_NewsView(TComponent* owner, TSystem_News& news, IModuleHost& host);

  TSystem_News& News() const { return news_; }
  // One row per announcement, each carrying its item: the date, then the title.
  TListView& List() const { return *lv_NewsList_; }
  TWebView& Web() const { return *Web_; }
  TCheckBox& AutoPopup() const { return *chkAuto_; }
  TSplitter& Splitter() const { return *UiSplitter1_; }
  // A row at the end for the item.
  int AddRow(const TNewsItem& item, const std::string& caption, const std::string& title);

  void WndProc(TMessage& message) override;

 protected:
  // After the language file: the check box and the split as the settings stand now.
  void WindowShowing() override;

 private:
  // The list above the page (`vertical`) or beside it, with `percent` of the room.
  void Split(bool vertical, int percent);
  void NewsItemArrived(const TNewsItem& item);
  void NewsItemDeleted(const TNewsItem& item);
  void SelectItem(int row);

  TSystem_News& news_;
  IModuleHost& host_;
  TListView* lv_NewsList_ = nullptr;
  TSplitter* UiSplitter1_ = nullptr;
  TWebView* Web_ = nullptr;
  TPanel* UiPanel1_ = nullptr;
  TCheckBox* chkAuto_ = nullptr;
};

// The news service's window, made for one showing.
std::unique_ptr<INewsView> MakeNewsView(TSystem_News& news, IModuleHost& host);

}  // namespace quorvel
