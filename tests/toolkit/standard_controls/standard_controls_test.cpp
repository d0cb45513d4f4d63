/*
 * Drives the grid, page control, radio buttons and list view on a real window, with mouse and key
 * input, and checks their state, their events and what reaches the screen. Tests place controls on
 * a form that is still hidden, attach handlers that record into local counters or lists, and then
 * show it. Input arrives through the message queue, so its effects are waited for before the
 * records are compared. For the list view, many checks question the system control itself and not
 * just the wrapper.
 */
#include <gtest/gtest.h>

#include "base/encoding.h"

#include "support/test_form.h"
#include "toolkit/group_box.h"
#include "toolkit/list_view.h"
#include "toolkit/page_control.h"
#include "toolkit/radio_button.h"
#include "toolkit/string_grid.h"

namespace quorvel {
namespace {

struct ControlWindow : TTestForm {
  ControlWindow() : TTestForm(clWhite, 520, 360) {}
  template <typename Control>
  Control& Place(TWinControl& parent, int left, int top, int width, int height) {
    return Add<Control>(parent, left, top, width, height);
  }
  // Without a parent given, the control goes straight onto the form.
  template <typename Control>
  Control& Place(int left, int top, int width, int height) {
    return Add<Control>(form, left, top, width, height);
  }
};

// A grid of 20 rows whose draw handler notes cells and paints nothing. The form belongs to the
// base, so it exists by the time the grid is placed on it.
struct GridWindow : ControlWindow {
  TStringGrid& grid = Place<TStringGrid>(10, 10, 300, 110);  // a header row and four rows of 21 + 1 pixels on view
  std::vector<std::pair<int, int>> drawn;
  GridWindow() {
    grid.SetColCount(3);
    grid.SetRowCount(20);
    grid.SetFixedRows(1);
    grid.SetDefaultRowHeight(21);
    // Hides the first column, which is why the texts go into column 1.
    grid.SetColWidth(0, 0);
    grid.SetOptions(goHorzLine | goRowSelect);
    for (int row = 0; row < 20; ++row) grid.SetCell(1, row, "row " + std::to_string(row));
    grid.OnDrawCell = [this](TComponent&, int col, int row, const TRect&, TGridDrawState) {
      drawn.emplace_back(col, row);
    };
    Show();
  }
  // Tells whether the cell was drawn since `drawn` was last cleared, or since the window was made.
  bool Drew(int col, int row) const {
    return std::find(drawn.begin(), drawn.end(), std::pair{col, row}) != drawn.end();
  }
};

TEST(StringGrid, RowsScrollByTheWheelAndTheKeysUnderAFixedHeader) {
  GridWindow window;
  TStringGrid& grid = window.grid;
  EXPECT_EQ(grid.VisibleRowCount(), 4);
  EXPECT_TRUE(window.Drew(1, 0));
  EXPECT_FALSE(window.Drew(0, 1)) << "a column of width 0 is hidden";
  // With the header and four rows on view, rows 0 to 4 are drawn and row 6 is out of sight.
  EXPECT_FALSE(window.Drew(1, 6));

  // Depending on system settings the wheel goes to the focused window or to the one under the
  // pointer, so the grid is made both.
  MoveMouseTo(ScreenPoint(grid, 50, 50));
  grid.SetFocus();
  Settle();
  // Half a notch does nothing yet; the next half completes it.
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA / 2), 0);
  Settle();
  EXPECT_EQ(grid.TopRow(), 1);
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA / 2), 0);
  // The full notch moves three rows, from 1 to 4.
  EXPECT_TRUE(WaitFor([&] { return grid.TopRow() == 4; }));
  // Old entries would satisfy the checks below, so only the repaint that follows may fill the
  // list.
  window.drawn.clear();
  grid.Repaint();
  EXPECT_TRUE(window.Drew(1, 0)) << "the header stays";
  EXPECT_TRUE(window.Drew(1, 4));
  EXPECT_FALSE(window.Drew(1, 1));

  PressKey(VK_END);
  // Four rows fit under the header, so with row 19 at the bottom the top one is 16.
  EXPECT_TRUE(WaitFor([&] { return grid.Row() == 19 && grid.TopRow() == 16; }));
  PressKey(VK_PRIOR);
  // A page is the four visible rows: 19 - 4 = 15.
  EXPECT_TRUE(WaitFor([&] { return grid.Row() == 15; }));
  PressKey(VK_HOME);
  EXPECT_TRUE(WaitFor([&] { return grid.Row() == 1 && grid.TopRow() == 1; })) << "the header row is never current";
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return grid.Row() == 2; }));

  // A click picks the row under the pointer, among the rows on view.
  grid.SetTopRow(10);
  // Bands are 22 pixels high, so y = 49 falls in the third one, 44 to 65. The header takes the
  // first and row 10 the second, which leaves row 11.
  ClickAt(ScreenPoint(grid, 100, 22 * 2 + 5));
  EXPECT_TRUE(WaitFor([&] { return grid.Row() == 11; }));
  EXPECT_EQ(grid.Cell(1, grid.Row()), "row 11");
}

TEST(PageControl, TabsOnTheLeftChooseThePageAndOnlyTheTraderRaisesOnChange) {
  ControlWindow window;
  TPageControl& pages = window.Place<TPageControl>(10, 10, 400, 300);
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"行情服务器", "交易中间件", "代理设置 "}) {
    auto& sheet = Make<TTabSheet>(window.form);
    sheet.SetCaption(caption);
    // Joining the control gives the sheet its index, in the order of these calls.
    sheet.SetPageControl(&pages);
    sheets.push_back(&sheet);
  }
  int changes = 0;
  pages.OnChange = [&](TComponent&) { ++changes; };
  window.Show();
  EXPECT_EQ(pages.ActivePageIndex(), 0);
  EXPECT_EQ(sheets[2]->PageIndex(), 2);
  EXPECT_TRUE(sheets[0]->Showing());
  EXPECT_FALSE(sheets[1]->Showing());
  EXPECT_EQ(sheets[0]->Left(), pages.TabWidth() + 1) << "the page stands right of the tabs";

  pages.SetActivePageIndex(2);
  // A page chosen in code raises no event; the clicks and keys below do.
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(sheets[2]->Showing());
  EXPECT_FALSE(sheets[0]->Showing());

  // The rectangle is relative to the page control, so a point inside it can go through ScreenPoint
  // as it is.
  const TRect tab = pages.TabRect(1);
  ClickAt(ScreenPoint(pages, tab.Left + 20, tab.Top + 8));
  EXPECT_TRUE(WaitFor([&] { return pages.ActivePageIndex() == 1; }));
  EXPECT_EQ(changes, 1);
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return pages.ActivePageIndex() == 2; }));
  PressKey(VK_TAB, {VK_CONTROL});
  // The last page is followed by the first again.
  EXPECT_TRUE(WaitFor([&] { return pages.ActivePageIndex() == 0; }));
  EXPECT_EQ(changes, 3);
}

TEST(RadioButton, OneChoiceOfTheGroupIsCheckedAndTheGroupLendsItsEnabledState) {
  ControlWindow window;
  TGroupBox& group = window.Place<TGroupBox>(10, 10, 300, 200);
  group.SetCaption("代理");
  std::vector<TRadioButton*> buttons;
  std::string clicks;
  for (int i = 0; i < 3; ++i) {
    auto& button = window.Place<TRadioButton>(group, 10, 30 + i * 24, 120, 20);
    button.SetCaption("SOCK" + std::to_string(i));
    // `i` is captured by value, so each button keeps its own digit; the string then shows both
    // which buttons reported and in what order.
    button.OnClick = [&, i](TComponent&) { clicks += std::to_string(i); };
    buttons.push_back(&button);
  }
  // Its parent is the form and not the group box, which puts it outside the choice of the three.
  auto& other_group = window.Place<TRadioButton>(340, 30, 120, 20);
  other_group.SetChecked(true);
  window.Show();

  buttons[2]->SetChecked(true);
  EXPECT_EQ(clicks, "2");
  ClickAt(ScreenPoint(*buttons[0], 5, 10));
  EXPECT_TRUE(WaitFor([&] { return buttons[0]->Checked(); }));
  EXPECT_FALSE(buttons[2]->Checked());
  EXPECT_TRUE(other_group.Checked()) << "another parent is another group";
  ClickAt(ScreenPoint(*buttons[0], 5, 10));
  Settle();
  EXPECT_TRUE(buttons[0]->Checked()) << "a click does not uncheck";
  // Button 2 losing its check adds no digit, and neither does the second click on button 0.
  EXPECT_EQ(clicks, "20");
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return buttons[1]->Checked() && buttons[1]->Focused(); }));
  EXPECT_EQ(clicks, "201");

  group.SetEnabled(false);
  // The buttons were not touched themselves: Enabled() reflects the state of their parent as well.
  for (TRadioButton* button : buttons) EXPECT_FALSE(button->Enabled());
  group.SetEnabled(true);
  EXPECT_TRUE(buttons[2]->Enabled());
}

TEST(ListView, RowsAndCellsAreDrawnWithTheColoursTheirHandlersChoose) {
  ControlWindow window;
  TListView& list = window.Place<TListView>(10, 10, 400, 200);
  TImageList images(&window.form, 20, 20);
  list.SetShowColumnHeaders(false);
  list.SetSmallImages(&images);
  list.AddColumn("名称", 150);
  list.AddColumn("值", 200);
  list.AddItem({"交易商编号", {"F001"}, 0});
  std::vector<std::string> seen;
  list.OnCustomDrawItem = [&](TComponent&, TListDrawState& state) {
    // Notes the row, with an "s" after it when selected, so that the test can wait for "item1".
    seen.push_back("item" + std::to_string(state.Item) + (state.Selected ? "s" : ""));
    state.BackColor = 0x00FFFF;
  };
  list.OnCustomDrawSubItem = [&](TComponent&, TListDrawState& state) {
    // Column 0 is the item's own caption; 1 is the first entry of its SubItems.
    if (state.SubItem == 1) {
      state.Style = fsBold;
      state.TextColor = clRed;
    }
  };
  window.Show();
  list.AddItem({"交易商名称", {"华东贸易"}, 0});
  list.SetColumnCaption(1, "数值");
  EXPECT_EQ(list.Column(1).Caption, "数值");
  EXPECT_EQ(list.ItemCount(), 2);
  // Repainting inside the wait gives the row added after Show() further chances to be drawn.
  EXPECT_TRUE(WaitFor([&] {
    list.Repaint();
    return std::find(seen.begin(), seen.end(), "item1") != seen.end();
  }));
  // With no column headers y = 6 lies in the first row, and x = 300 in the second column, which
  // starts at 150.
  EXPECT_EQ(ScreenPixel(list, 300, 6), 0x00FFFF) << "the row's background";

  list.BeginUpdate();
  list.Clear();
  list.AddItem({"状态", {"正常"}, 0});
  list.EndUpdate();
  // Read right after EndUpdate() with no wait, so the system control must be up to date by then.
  EXPECT_EQ(ListView_GetItemCount(list.Handle()), 1);
}

TEST(ListView, RowsCarryTheirDataAndEverySelectionChangeIsReported) {
  ControlWindow window;
  TListView& list = window.Place<TListView>(10, 10, 400, 200);
  // All three values are 0: rows are told apart by the addresses of the elements, never by what
  // they hold.
  const int items[3] = {};
  list.AddColumn("日期", 90);
  list.AddColumn("标题", 50, true);
  for (const int& item : items) list.AddItem({"2026-01-0" + std::to_string(&item - items), {"公告"}, -1, &item});
  // Chosen before the window exists, the selection comes with it.
  list.SetItemIndex(1);
  list.SetGridLines(true);
  list.SetHideSelection(false);
  list.SetBorderStyle(TBorderStyle::bsSingle);
  std::vector<std::pair<int, bool>> changes;
  list.OnSelectItem = [&](TComponent&, int item, bool selected) { changes.emplace_back(item, selected); };
  window.Show();
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_NE(ListView_GetExtendedListViewStyle(list.Handle()) & LVS_EX_GRIDLINES, 0u);
  EXPECT_NE(GetWindowLongW(list.Handle(), GWL_STYLE) & LVS_SHOWSELALWAYS, 0);
  EXPECT_NE(GetWindowLongW(list.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  // The last column takes what the first leaves, also after a resize.
  RECT client{};
  GetClientRect(list.Handle(), &client);
  // The 50 pixels asked for give way to whatever the first column's 90 leave of the client area.
  EXPECT_EQ(ListView_GetColumnWidth(list.Handle(), 1), client.right - 90);
  list.SetWidth(300);
  GetClientRect(list.Handle(), &client);
  EXPECT_EQ(ListView_GetColumnWidth(list.Handle(), 1), client.right - 90);
  // Rows enough for a vertical scroll bar: the column makes room for it, and no horizontal one comes.
  const int more = 0;
  // Rows added together show together within a moment.
  for (int i = 0; i < 40; ++i) list.AddItem({"2026-02-01", {"公告"}, -1, &more});
  // The 3 first rows and the 40 new ones.
  EXPECT_TRUE(WaitFor([&] { return ListView_GetItemCount(list.Handle()) == 43; }));
  EXPECT_NE(GetWindowLongW(list.Handle(), GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(GetWindowLongW(list.Handle(), GWL_STYLE) & WS_HSCROLL, 0);
  GetClientRect(list.Handle(), &client);
  EXPECT_EQ(ListView_GetColumnWidth(list.Handle(), 1), client.right - 90);
  // The 40 rows share one address, so each lookup finds another of them until they are gone and
  // the first three remain.
  for (int i = 0; i < 40; ++i) list.DeleteItem(list.IndexOfData(&more));

  // A click on another row: the old one is deselected, then the new one selected.
  changes.clear();
  // LVM_GETITEMRECT reads the wanted part from the `left` field and then overwrites the whole
  // rectangle with the answer.
  RECT row{LVIR_BOUNDS};
  SendMessageW(list.Handle(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  ClickAt(ScreenPoint(list, row.left + 40, (row.top + row.bottom) / 2));
  EXPECT_TRUE(WaitFor([&] { return list.ItemIndex() == 2; }));
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));

  EXPECT_EQ(list.IndexOfData(&items[2]), 2);
  // Text 1 is the second column, which the item keeps as SubItems[0]; both the control and the
  // stored item must change.
  list.SetItemText(2, 1, "更正");
  wchar_t text[16] = {};
  ListView_GetItemText(list.Handle(), 2, 1, text, 16);
  EXPECT_STREQ(text, L"更正");
  EXPECT_EQ(list.Item(2).SubItems.at(0), "更正");
  list.DeleteItem(0);
  EXPECT_EQ(ListView_GetItemCount(list.Handle()), 2);
  EXPECT_EQ(list.IndexOfData(&items[0]), -1);
  // Deleting row 0 moves the later rows up by one, and the lookup by data follows.
  EXPECT_EQ(list.IndexOfData(&items[2]), 1);
  list.SetItemIndex(-1);
  EXPECT_EQ(list.ItemIndex(), -1);
}

// A row asks nothing of a text beyond what the control shows: a title of megabytes is cut, on a whole character.
TEST(ListView, AVeryLongTextIsCutToWhatTheControlTakes) {
  ControlWindow window;
  TListView& list = window.Place<TListView>(10, 10, 400, 200);
  list.AddColumn("标题", 300);
  list.AddItem({std::string(1 << 20, 'x')});
  // One single-byte x stands before the two-byte characters, so they begin at odd offsets and a
  // cut at an even one would split a character.
  list.AddItem({"x" + std::string(200'000, '\xB9') + "x"});
  window.Show();
  std::wstring text(1024, L'\0');
  ListView_GetItemText(list.Handle(), 0, 0, text.data(), 300);
  // The 300 passed above includes the terminating null, which leaves 299 characters.
  EXPECT_EQ(std::wstring(text.c_str()), std::wstring(299, L'x'));
  ListView_GetItemText(list.Handle(), 1, 0, text.data(), 300);
  // The x and 298 two-byte characters, so at least 1 + 298 * 2 = 597 bytes of the text must have
  // been kept.
  EXPECT_EQ(wcslen(text.c_str()), 299u);
  EXPECT_EQ(text[0], L'x');
  EXPECT_EQ(text[1], ToWide("\xB9\xB9")[0]);
}

TEST(ListView, AListThatGoesWithItsFormReportsNoSelectionOnTheWay) {
  // Held by pointer so that the test can destroy the form at a chosen moment, while `reports` is
  // still alive.
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(40, 40, 300, 200);
  auto& list = Make<TListView>(*form);
  list.SetParent(form.get());
  list.SetBounds(0, 0, 300, 200);
  // Its pictures go first, as the form's parts go.
  list.SetSmallImages(&Make<TImageList>(*form, 1, 18));
  list.AddColumn("标题", 200);
  list.AddItem({"交割公告"});
  list.AddItem({"休市通知"});
  form->Show();
  // A selected row is needed here: with none, the teardown would have no selection to lose.
  list.SetItemIndex(1);
  Settle();
  int reports = 0;
  // Attached after the selection has settled, so whatever it counts comes from the teardown.
  list.OnSelectItem = [&](TComponent&, int, bool) { ++reports; };
  form.reset();
  EXPECT_EQ(reports, 0);
}

TEST(StandardControls, MakingAndFreeingThemLeavesNoGdiObject) {
  // The window is local to the lambda, so its controls are destroyed before the objects left over
  // are counted. The nesting, a group and a list on a page, takes in parents other than the form.
  auto round = [] {
    ControlWindow window;
    window.Place<TStringGrid>(420, 10, 90, 90).SetCell(1, 1, "x");
    TPageControl& pages = window.Place<TPageControl>(10, 10, 400, 300);
    auto& sheet = Make<TTabSheet>(window.form);
    sheet.SetPageControl(&pages);
    TGroupBox& group = window.Place<TGroupBox>(sheet, 10, 10, 200, 100);
    window.Place<TRadioButton>(group, 10, 30, 100, 20).SetChecked(true);
    TListView& list = window.Place<TListView>(sheet, 10, 120, 200, 100);
    list.AddColumn("a", 50);
    list.AddItem({"x", {"y"}, -1});
    window.Show();
  };
  EXPECT_EQ(GdiObjectsLeftBy(round), 0);
}

}  // namespace
}  // namespace quorvel
