/*
 * Checks the frame's arithmetic and the pass that writes captions from an INI file into a form's
 * components, all without showing a window. The geometry functions take plain numbers and return a
 * zone, a size or a rectangle. The localizing pass finds its section by the form's class name and
 * its keys by component name, and treats each component according to its class, so small classes
 * with the expected names are enough to exercise it. A class registered by the test has to be
 * registered before LocalizeComponents runs.
 */
#include <gtest/gtest.h>

#include "toolkit/form.h"
#include "toolkit/menus.h"
#include "windows/form_base/frame_geometry.h"
#include "windows/form_base/localize.h"

namespace quorvel {
namespace {

using frame_geometry::SizingZone;
using frame_geometry::TSizeZone;

// The low digit of the command runs from 1 to 8 over left, right, top, top-left, top-right,
// bottom, bottom-left and bottom-right. The margin is inclusive: (10, 10) still belongs to the
// corner, (11, 11) to no zone.
TEST(FrameGeometry, EachZoneOfTheFrameHasItsCursorAndSizeCommand) {
  struct Case {
    int x;
    int y;
    std::optional<TSizeZone> zone;
  };
  // A 400 x 300 frame with a margin of 10.
  const Case cases[] = {
      {3, 150, TSizeZone{crSizeWE, 0xF001}},
      {396, 150, TSizeZone{crSizeWE, 0xF002}},
      {200, 3, TSizeZone{crSizeNS, 0xF003}},
      {3, 3, TSizeZone{crSizeNWSE, 0xF004}},
      {396, 3, TSizeZone{crSizeNESW, 0xF005}},
      {200, 297, TSizeZone{crSizeNS, 0xF006}},
      {3, 297, TSizeZone{crSizeNESW, 0xF007}},
      {396, 297, TSizeZone{crSizeNWSE, 0xF008}},
      {10, 10, TSizeZone{crSizeNWSE, 0xF004}},
      {11, 11, std::nullopt},
      {200, 150, std::nullopt},
  };
  // An empty optional equals only another empty one, so a point inside the frame has to yield no
  // zone at all.
  for (const Case& c : cases) EXPECT_EQ(SizingZone(c.x, c.y, 400, 300, 10), c.zone) << c.x << "," << c.y;
}

TEST(FrameGeometry, SizeLimitAndMaximizedBounds) {
  // Each side is raised on its own to at least 300 x 200, so 120 x 90 becomes 300 x 200, while 640
  // x 480 passes unchanged.
  EXPECT_EQ(frame_geometry::LimitedSize(120, 90).Width, 300);
  EXPECT_EQ(frame_geometry::LimitedSize(120, 90).Height, 200);
  EXPECT_EQ(frame_geometry::LimitedSize(640, 480).Width, 640);
  // A task bar at the top or left: the window starts where the work area does.
  EXPECT_EQ(frame_geometry::MaximizedBounds({0, 30, 1024, 768}), (TRect{0, 30, 1024, 768}));
  EXPECT_EQ(frame_geometry::MaximizedBounds({48, 0, 1024, 768}), (TRect{48, 0, 1024, 768}));
}

// The class name matters: it is what the file's section names are matched against.
class TfrmTestSpeed : public TForm {
  QUORVEL_CLASS(TfrmTestSpeed, TForm)

 public:
  using TForm::TForm;
};

// Stand-ins for controls of the classes that the language file names.
class TW7BitBtn : public TGraphicControl {
  QUORVEL_CLASS(TW7BitBtn, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;
};
class TBoundLabel : public TGraphicControl {
  QUORVEL_CLASS(TBoundLabel, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;
};
class TW7Edit : public TGraphicControl {
  QUORVEL_CLASS(TW7Edit, TGraphicControl)

 public:
  // The base is built before the label, so the edit is already a component when the label is made
  // from it.
  explicit TW7Edit(TComponent* owner) : TGraphicControl(owner), label(Make<TBoundLabel>(*this)) {}
  TBoundLabel& label;
};
class TW7ButtonEdit : public TW7Edit {
  QUORVEL_CLASS(TW7ButtonEdit, TW7Edit)

 public:
  using TW7Edit::TW7Edit;
};
// Lets the pass set column captions through ILocalizedColumns, without knowing the list's class.
class TUiListView : public TGraphicControl, public ILocalizedColumns {
  QUORVEL_CLASS(TUiListView, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;
  std::vector<std::string> columns{"a", "b", "c"};
  int ColumnCount() const override { return static_cast<int>(columns.size()); }
  // The index is not checked against the range, so callers have to stay within 0 to ColumnCount()
  // - 1.
  void SetColumnCaption(int index, const std::string& caption) override { columns[index] = caption; }
};
class TNewsGrid : public TGraphicControl {
  QUORVEL_CLASS(TNewsGrid, TGraphicControl)

 public:
  using TGraphicControl::TGraphicControl;
};

TEST(Localize, ReplacesTheCaptionsOfEveryKindThatTheTableNames) {
  TfrmTestSpeed form(nullptr);
  auto& ok = Make<TW7BitBtn>(form);
  ok.SetName("bt_OK");
  ok.SetCaption("确定");
  auto& blank = Make<TW7BitBtn>(form);
  blank.SetName("bt_Blank");
  blank.SetCaption("kept");
  auto& edit = Make<TW7ButtonEdit>(form);
  edit.SetName("ed_Host");
  edit.label.SetCaption("主机");
  auto& list = Make<TUiListView>(form);
  list.SetName("lv_News");
  auto& menu = Make<TPopupMenu>(form);
  menu.SetName("pm_Main");
  auto& item = Make<TMenuItem>(form);
  item.SetName("mi_File");
  auto& sub = Make<TMenuItem>(form);
  sub.SetName("mi_Open");
  // Nested one level down, so that the pass is tried on an item inside another item as well as on
  // one directly in the menu.
  item.Add(&sub);
  menu.Items().Add(&item);
  auto& grid = Make<TNewsGrid>(form);
  grid.SetName("grid");

  // A class added later joins the pass with a row of its own.
  RegisterLocalizedClass("TNewsGrid", LocalizeCaption);
  // The form's section is in lower case to show that case does not matter. A list has a section of
  // its own, named after form and component, with columns counted from 1.
  const IniFile file = IniFile::FromBytes(
      "[tfrmtestspeed]\r\nbt_OK.Caption=  Start now\r\nbt_Blank.Caption=   \r\ned_Host.Caption=Server\r\n"
      "mi_File.Caption=File\r\nmi_Open.Caption=Open...\r\ngrid.Caption=Grid\r\n"
      "[TfrmTestSpeed.lv_News]\r\nColumn1=Time\r\nColumn3=Title\r\n");
  ASSERT_TRUE(LocalizeComponents(form, file));

  EXPECT_EQ(ok.Caption(), "  Start now");  // as it stands
  // The file gives this button only blanks, which count as no caption and leave the old one.
  EXPECT_EQ(blank.Caption(), "kept");
  EXPECT_EQ(edit.label.Caption(), "Server");
  // Column1 goes to index 0 and Column3 to index 2; Column2 is absent, so "b" stays.
  EXPECT_EQ(list.columns, (std::vector<std::string>{"Time", "b", "Title"}));
  EXPECT_EQ(item.Caption(), "File");
  EXPECT_EQ(sub.Caption(), "Open...");
  EXPECT_EQ(grid.Caption(), "Grid");

  // Without a section for this form the pass returns false and changes nothing, though another
  // section has a key for bt_OK.
  EXPECT_FALSE(LocalizeComponents(form, IniFile::FromBytes("[Other]\r\nbt_OK.Caption=x\r\n")));
  EXPECT_EQ(ok.Caption(), "  Start now");
}

}  // namespace
}  // namespace quorvel
