/*
 * Tests a link label and a markup label on a shown form by moving the real mouse and reading
 * pixels back from the screen. The link tests follow the font, the cursor and the events through
 * hovering, leaving and clicking. The markup tests compare the label's size with that of a plain
 * label and use InkedRows to find where its text was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/link_label.h"
#include "controls/markup.h"
#include "controls/markup_label.h"
#include "support/test_form.h"
#include "toolkit/bitmap.h"

namespace quorvel {
namespace {

// The form's font is fixed before any label is added, so the measurements don't hang on the
// default font of the machine.
struct Window : TTestForm {
  Window() : TTestForm(0xFFFFFF, 320, 200) {
    form.Font().SetName("Arial");
    form.Font().SetHeight(-16);
  }
  template <typename Label>
  Label& Add(int left, int top, const std::string& caption) {
    // This Add hides the one of TTestForm, so the base has to be named to reach its version with a
    // parent argument.
    auto& label = TTestForm::Add<Label>(form, left, top, 65, 17);
    label.SetCaption(caption);
    return label;
  }
};

// The rows of a control that hold anything but the background.
std::vector<int> InkedRows(const TControl& control, TColor background = clWhite) {
  std::vector<int> rows;
  for (int y = 0; y < control.Height(); ++y) {
    for (int x = 0; x < control.Width(); ++x) {
      if (ScreenPixel(control, x, y) != background) {
        rows.push_back(y);
        // One pixel settles the row, so a row is listed once and the list ascends. A jump in it is
        // an empty stretch between lines of text.
        break;
      }
    }
  }
  return rows;
}

TEST(LinkLabel, HoverShowsTheHotColourUnderlinedAndLeavingRestoresTheLoadedLook) {
  Window window;
  // What is set between BeginLoading and EndLoading counts as loaded, and leaving the label goes
  // back to that look. The next test sets its font without this and gets a different result.
  window.form.BeginLoading();
  auto& link = window.Add<TW7Label>(20, 20, "入市协议");
  link.SetHotLink(true);
  link.SetHotColor(0x4080FF);
  link.Font().SetColor(0x86C2FF);
  link.Font().SetStyle(fsUnderline);
  auto& blank = window.Add<TW7Label>(20, 60, "   ");
  blank.SetHotLink(true);
  window.form.EndLoading();
  int entered = 0, left = 0;
  link.OnMouseEnter = [&](TComponent&) { ++entered; };
  link.OnMouseLeave = [&](TComponent&) { ++left; };
  window.Show();
  EXPECT_EQ(link.Cursor(), crHandPoint);

  MoveMouseTo(ScreenPoint(link, 5, 5));
  EXPECT_EQ(link.Font().Color(), 0x4080FF);
  EXPECT_EQ(link.Font().Style(), fsUnderline);
  EXPECT_EQ(entered, 1);
  // A new hot colour shows only at the next hover.
  link.SetHotColor(clBlue);
  EXPECT_EQ(link.Font().Color(), 0x4080FF);
  window.Away();
  EXPECT_EQ(link.Font().Color(), 0x86C2FF);
  EXPECT_EQ(link.Font().Style(), fsUnderline);
  EXPECT_EQ(left, 1);
  MoveMouseTo(ScreenPoint(link, 5, 5));
  EXPECT_EQ(link.Font().Color(), clBlue);

  // Switched off while hovered: the hot look stays, and leaving does nothing.
  link.SetHotLink(false);
  window.Away();
  EXPECT_EQ(link.Font().Color(), clBlue);
  // The count is still 1 from the first leave, so the second one raised no event.
  EXPECT_EQ(left, 1);
  EXPECT_EQ(link.Cursor(), crDefault);

  // Blanks only: the default cursor, but still the hot look.
  MoveMouseTo(ScreenPoint(blank, 2, 2));
  EXPECT_EQ(blank.Cursor(), crDefault);
  // No hot colour was set on this label, so this is the default one.
  EXPECT_EQ(blank.Font().Color(), 0x00FF8200);
  EXPECT_EQ(blank.Font().Style(), fsUnderline);
}

TEST(LinkLabel, ALabelMadeAfterLoadingLeavesWithThePlainStyle) {
  Window window;
  window.Show();
  auto& link = window.Add<TW7Label>(20, 20, "注册账号");
  link.SetHotLink(true);
  link.Font().SetStyle(fsBold);
  Settle();
  MoveMouseTo(ScreenPoint(link, 5, 5));
  EXPECT_EQ(link.Font().Style(), fsBold | fsUnderline);
  window.Away();
  // Bold was set outside loading, so it isn't restored: leaving ends at style 0, not at fsBold.
  EXPECT_EQ(link.Font().Style(), 0);
}

TEST(LinkLabel, ADoubleClickIsTwoClicksAndEveryCaptionChangeIsReported) {
  Window window;
  auto& link = window.Add<TW7Label>(20, 20, "注册账号");
  int clicks = 0, double_clicks = 0, changes = 0;
  link.OnClick = [&](TComponent&) { ++clicks; };
  link.OnDblClick = [&](TComponent&) { ++double_clicks; };
  link.OnChange = [&](TComponent&) { ++changes; };
  window.Show();
  DoubleClickAt(ScreenPoint(link, 5, 5));
  EXPECT_TRUE(WaitFor([&] { return clicks == 2; }));
  EXPECT_EQ(double_clicks, 0);
  link.SetCaption("Register");
  // The same text again is no change, so three assignments give two reports. The caption set by
  // Add came before OnChange was attached.
  link.SetCaption("Register");
  link.SetCaption("注册");
  EXPECT_EQ(changes, 2);
  // Without HotLink, hovering changes nothing and raises nothing.
  int entered = 0;
  link.OnMouseEnter = [&](TComponent&) { ++entered; };
  const TColor colour = link.Font().Color();
  MoveMouseTo(ScreenPoint(link, 3, 3));
  // The pointer is already on the label after the double click, so it has to leave first for the
  // next move to be a real entry.
  window.Away();
  MoveMouseTo(ScreenPoint(link, 4, 4));
  EXPECT_EQ(entered, 0);
  EXPECT_EQ(link.Font().Color(), colour);
}

TEST(MarkupLabel, SizesToThePlainTextPlusTheSpacingOfEachBreak) {
  Window window;
  auto& markup = window.Add<TW7HTMLLabel>(20, 20, "<B>行情</F><BR>资讯");
  auto& plain = window.Add<TLabel>(20, 100, "行情\r\n资讯");
  EXPECT_EQ(markup.PlainText(), "行情\r\n资讯");
  EXPECT_EQ(markup.Width(), plain.Width());
  // One break adds the default spacing of 4 once; with the spacing at 0 below, both heights agree.
  EXPECT_EQ(markup.Height(), plain.Height() + 4);
  markup.SetSpacing(0);
  EXPECT_EQ(markup.Width(), plain.Width());
  EXPECT_EQ(markup.Height(), plain.Height());

  // Right-aligned, it grows to the left.
  auto& right = window.Add<TW7HTMLLabel>(200, 150, "x");
  right.SetAlignment(TAlignment::taRightJustify);
  const int edge = right.Left() + right.Width();
  right.SetCaption("xx<BR>xxxx");
  EXPECT_EQ(right.Left() + right.Width(), edge);
}

TEST(MarkupLabel, DrawsTheSecondLineSpacingPixelsLower) {
  Window window;
  auto& label = window.Add<TW7HTMLLabel>(20, 20, "I<BR>I");
  label.SetSpacing(6);
  label.SetTransparent(true);
  window.Show();
  // A bitmap with the label's font gives the line height without going through the label's own
  // measuring.
  TBitmap probe(10, 10);
  probe.Canvas().Font().Assign(label.Font());
  const int line = probe.Canvas().TextHeight("|");
  const std::vector<int> rows = InkedRows(label);
  ASSERT_FALSE(rows.empty());
  // The second line's ink starts after a gap, line + 6 below where the first line's starts.
  int second = -1;
  for (size_t i = 1; i < rows.size() && second < 0; ++i) {
    // An "I" has no empty row within it, so the first jump is the start of the second line. With a
    // line height of 18 and ink in rows 3 to 14, the next ink must start at 27 = 3 + 18 + 6.
    // Without a jump, second stays -1 and the check fails.
    if (rows[i] > rows[i - 1] + 1) second = rows[i];
  }
  EXPECT_EQ(second, rows.front() + line + 6);
}

TEST(MarkupLabel, BlinkingPaintsOnlyTheBackgroundAndBottomLayoutDrawsAtTheFoot) {
  Window window;
  auto& label = window.Add<TW7HTMLLabel>(20, 20, "<RED>MMM");
  label.SetColor(0x00FF00);
  label.SetParentColor(false);
  window.Show();
  EXPECT_FALSE(InkedRows(label, 0x00FF00).empty());
  label.SetBlinking(true);
  Settle();
  // Blinking starts with the text hidden, so the label is plain green here.
  EXPECT_TRUE(InkedRows(label, 0x00FF00).empty());
  EXPECT_EQ(ScreenPixel(label, 1, 1), 0x00FF00);
  label.SetTransparent(true);
  Settle();
  EXPECT_EQ(ScreenPixel(label, 1, 1), 0xFFFFFF);

  label.SetBlinking(false);
  label.SetTransparent(false);
  const int h = label.Height();
  // With AutoSize left on, the label could shrink back to its text and leave no spare height for
  // the layout to use. At h + 40 pixels, text of height h at the foot begins no higher than row
  // 40.
  label.SetAutoSize(false);
  label.SetBounds(20, 20, label.Width(), h + 40);
  label.SetLayout(TTextLayout::tlBottom);
  Settle();
  const std::vector<int> rows = InkedRows(label, 0x00FF00);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), 40);
  EXPECT_LT(rows.back(), h + 40);
}

TEST(Labels, CreatingPaintingAndFreeingLeaksNoGdiObject) {
  const auto round = [] {
    Window window;
    window.Add<TW7Label>(10, 10, "入市协议").SetHotLink(true);
    window.Add<TW7HTMLLabel>(10, 40, "<B>Ver:</F><RED>1.0<BR>x");
    window.Show();
  };
  // The bound is zero or less because a round may also end with fewer objects than it began with.
  EXPECT_LE(GdiObjectsLeftBy(round), 0);
}

}  // namespace
}  // namespace quorvel
