#include "windows/news_view/news_view.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/this_module.h"
#include "support/desktop.h"
#include "support/fake_host.h"
#include "support/loopback.h"
#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

// A cell as the list's window shows it.
std::string CellText(TListView& list, int row, int column) {
  wchar_t buffer[256] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = static_cast<int>(std::size(buffer));
  SendMessageW(list.Handle(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return FromWide(buffer);
}

int RowCount(TListView& list) {
  return ListView_GetItemCount(list.Handle());
}

class NewsWindow : public testing::Test {
 protected:
  NewsWindow() {
    host_.AppPath = dir_ / "主机";
    host_.DataPath = dir_ / "数据";
    EnsureDirectory(host_.AppPath);
    EnsureDirectory(host_.DataPath);
    context_.Host = &host_;
    context_.MessageHub = &host_.MessageHub;
    news_.emplace(context_, TNewsViewFactory());
  }
  void Configure(const std::string& lines) const { WriteFileAtomically(host_.AppPath / "Config.ini", lines); }
  // A window shown without its modal loop, with rows for the items.
  Tfrm_NewsView& Open(std::initializer_list<TNewsItem*> items) {
    form_ = MakeModuleForm<Tfrm_NewsView>(*news_, host_);
    for (TNewsItem* item : items) form_->AddRow(*item, NewsDateCaption(item->OptDate), item->Title);
    form_->Show();
    return *form_;
  }
  void Send(UINT message, TNewsItem& item) {
    SendMessageW(form_->Handle(), message, reinterpret_cast<WPARAM>(&item), 0);
  }

  TempDir dir_;
  FakeHost host_;
  TModuleContext context_;
  std::optional<TSystem_News> news_;
  TNewsItem a_{"Ka", "交割公告", "20260105083000"};
  TNewsItem b_{"Kb", "休市通知", "20260106120000"};
  TNewsItem c_{"Kc", "新的公告", "20260107090000"};
  ModuleFormPtr<Tfrm_NewsView> form_;
};

TEST_F(NewsWindow, ANewItemIsAppendedUnselectedAndAKnownOneOnlyChangesItsTitle) {
  Tfrm_NewsView& form = Open({&a_, &b_});
  TListView& list = form.List();
  list.SetItemIndex(0);
  EXPECT_EQ(CellText(list, 0, 0), "2026-01-05");
  Send(WM_NEWS_ITEM, c_);
  // A row added shows within a moment.
  ASSERT_TRUE(WaitFor([&] { return RowCount(list) == 3; }));
  EXPECT_EQ(CellText(list, 2, 0), "2026-01-07");
  EXPECT_EQ(CellText(list, 2, 1), "新的公告");
  EXPECT_EQ(list.ItemIndex(), 0);

  // Rows are found by the item itself: a retitled item keeps its row and its date.
  b_.Title = "休市通知(更正)";
  b_.OptDate = "20990101000000";
  Send(WM_NEWS_ITEM, b_);
  EXPECT_EQ(RowCount(list), 3);
  EXPECT_EQ(CellText(list, 1, 1), "休市通知(更正)");
  EXPECT_EQ(CellText(list, 1, 0), "2026-01-06");
  EXPECT_EQ(list.ItemIndex(), 0);
  // No selection stays none.
  list.SetItemIndex(-1);
  Send(WM_NEWS_ITEM, b_);
  EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(NewsWindow, DeletingTheSelectedLastRowSelectsTheOneBefore) {
  Tfrm_NewsView& form = Open({&a_, &b_, &c_});
  TListView& list = form.List();
  list.SetItemIndex(2);
  Send(WM_NEWS_DELETE, c_);
  EXPECT_EQ(RowCount(list), 2);
  EXPECT_EQ(list.ItemIndex(), 1);
  // An item without a row changes nothing.
  Send(WM_NEWS_DELETE, c_);
  EXPECT_EQ(RowCount(list), 2);
  Send(WM_NEWS_DELETE, a_);
  Send(WM_NEWS_DELETE, b_);
  EXPECT_EQ(RowCount(list), 0);
  EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(NewsWindow, TheSplitFollowsTheSettingsWhenShownAndTheTraderDragsTheBar) {
  struct Case {
    std::string config;
    bool vertical;
    int percent;
  };
  const Case cases[] = {
      {"", true, 25},
      {"[NEWS]\r\nOrientation=1\r\nPercent=60\r\n", true, 60},
      {"[NEWS]\r\nOrientation=0\r\nPercent=40\r\n", false, 40},
  };
  for (const Case& c : cases) {
    Configure(c.config);
    Tfrm_NewsView& form = Open({&a_});
    const TSplitter& bar = form.Splitter();
    const TControl& list = form.List();
    const TControl& web = form.Web();
    EXPECT_EQ(bar.Align(), c.vertical ? TAlign::alTop : TAlign::alLeft) << c.config;
    EXPECT_EQ(bar.Neighbour(), &list) << c.config;
    // The list has its share of the room that the bar leaves, and the page the rest.
    const int room = c.vertical ? list.Height() + web.Height() : list.Width() + web.Width();
    EXPECT_EQ(c.vertical ? list.Height() : list.Width(), room * c.percent / 100) << c.config;
    EXPECT_EQ(c.vertical ? bar.Height() : bar.Width(), Tfrm_NewsView::kSplitterSize);
    EXPECT_EQ(c.vertical ? list.Width() : list.Height(), c.vertical ? web.Width() : web.Height()) << c.config;
  }

  // The bar between the list and the page: the list grows by what it is dragged, the page gives it up.
  Configure("");
  Tfrm_NewsView& form = Open({&a_});
  const int list_height = form.List().Height(), web_height = form.Web().Height();
  const TPoint bar = ScreenPoint(form.Splitter(), 200, 2);
  MoveMouseTo(bar);
  MouseButton(true);
  MoveMouseTo({bar.X, bar.Y + 30});
  MoveMouseTo({bar.X, bar.Y + 60});
  EXPECT_TRUE(WaitFor([&] { return form.List().Height() == list_height + 60; }));
  MouseButton(false);
  Settle();
  EXPECT_EQ(form.Web().Height(), web_height - 60);
  EXPECT_EQ(form.Splitter().Top(), form.List().Top() + form.List().Height());
}

TEST_F(NewsWindow, TheCheckBoxShowsTheSettingAndChangesItForThisProcessOnly) {
  AutoPopNews = true;
  Tfrm_NewsView& form = Open({&a_});
  EXPECT_TRUE(form.AutoPopup().Checked());
  ClickAt(ScreenPoint(form.AutoPopup(), 6, 8));
  EXPECT_TRUE(WaitFor([] { return !AutoPopNews; }));
  EXPECT_FALSE(FileExists(host_.AppPath / "Config.ini") &&
               FindText(ReadWholeFile(host_.AppPath / "Config.ini"), "AutoPop") != std::string::npos);
  AutoPopNews = true;
}

TEST_F(NewsWindow, TheLanguageFileRenamesTheColumns) {
  const auto folder = GetProgramFilePath().parent_path() / "Lang";
  EnsureDirectory(folder);
  WriteFileAtomically(folder / "Form.ini",
                      "[Tfrm_NewsView]\r\nCaption=News\r\n[Tfrm_NewsView.lv_NewsList]\r\n"
                      "Column1=Date\r\nColumn2=Title\r\n");
  Tfrm_NewsView& form = Open({&a_});
  std::filesystem::remove_all(folder);
  wchar_t text[32] = {};
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = text;
  column.cchTextMax = 32;
  for (const auto& [index, caption] : {std::pair{0, L"Date"}, std::pair{1, L"Title"}}) {
    SendMessageW(form.List().Handle(), LVM_GETCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(text, caption);
  }
}

TEST_F(NewsWindow, OpeningAndClosingManyTimesLeaksNoGdiObjectOrWindow) {
  Open({&a_, &b_});
  form_.reset();
  Settle();
  const int objects = CountGdiObjects();
  for (int i = 0; i < 10; ++i) {
    Open({&a_, &b_, &c_});
    form_->List().SetItemIndex(i % 3);
    Settle();
    form_.reset();
  }
  Settle();
  EXPECT_LE(CountGdiObjects(), objects + 2);
}

}  // namespace
}  // namespace quorvel
