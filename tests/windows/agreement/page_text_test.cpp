/*
 * Checks page text at three levels: how a line is cut into rows, how a document numbers its
 * characters, and how the control scrolls, selects and copies. The row tests use made-up character
 * widths and need no window. A document counts one place after each line, and the control speaks
 * in the same places: TopOffset, SelStart, SelEnd and the scroll bar are offsets into the
 * document, not rows or pixels. That is why the window tests can compare them with LineStart and
 * Length.
 */
#include "windows/agreement/page_text.h"

#include <gtest/gtest.h>

#include <numeric>

#include "support/desktop.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

// Every character ten wide.
std::vector<int> EvenEnds(std::wstring_view text) {
  std::vector<int> ends(text.size());
  // These are right edges counted from the start of the line, not single widths: three characters
  // give 10, 20, 30.
  for (size_t i = 0; i < ends.size(); ++i) ends[i] = static_cast<int>(i + 1) * 10;
  return ends;
}

std::vector<std::wstring> Wrapped(std::wstring_view text, int width) {
  // WrapLine gives the index at which a row begins. For "one two three" at width 80 that is 0 and
  // 8, and the last row runs to the end of the text. Empty text must still give one row, beginning
  // at 0.
  const std::vector<uint32_t> rows = WrapLine(text, EvenEnds(text), width);
  std::vector<std::wstring> parts;
  for (size_t i = 0; i < rows.size(); ++i) {
    parts.emplace_back(text.substr(rows[i], (i + 1 < rows.size() ? rows[i + 1] : text.size()) - rows[i]));
  }
  return parts;
}

TEST(PageLayout, WrapsAtBlanksAndIdeographsAndKeepsStopsOnTheirRow) {
  struct Case {
    std::wstring Text;
    int Width;
    std::vector<std::wstring> Rows;
  };
  // At width 30 three characters fit. In the fifth-last case the comma would be the fourth, so the
  // character before it moves down with it and the first row keeps two; in the next one the
  // opening mark would be third and moves down itself.
  const std::vector<Case> cases = {
      {L"one two three", 80, {L"one two ", L"three"}},
      {L"one two three", 200, {L"one two three"}},
      // Blanks at the end of a row hang beyond it.
      {L"one   two", 40, {L"one   ", L"two"}},
      // A word wider than the row is cut where the row ends.
      {L"abcdefghij", 40, {L"abcd", L"efgh", L"ij"}},
      {L"交易商应当阅读协议", 40, {L"交易商应", L"当阅读协", L"议"}},
      // A stop never begins a row, an opening never ends one.
      {L"交易商，应当", 30, {L"交易", L"商，应", L"当"}},
      {L"阅读《协议》", 30, {L"阅读", L"《协", L"议》"}},
      // Narrower than a character: one a row.
      {L"abc", 5, {L"a", L"b", L"c"}},
      {L"", 100, {L""}},
  };
  for (const Case& test : cases) EXPECT_EQ(Wrapped(test.Text, test.Width), test.Rows) << test.Width;
}

TEST(PageLayout, CutsLongLinesAndCountsAPlaceAfterEachLine) {
  TPageDocument document;
  document.AddBlock(L"Title", 1);
  document.AddBlock(std::wstring(2'500, L'x') + L"\nend", 0);
  ASSERT_EQ(document.LineCount(), 5u);
  EXPECT_EQ(document.LineText(1).size(), kPageLongestLine);
  EXPECT_EQ(document.LineText(3).size(), 500u);
  EXPECT_TRUE(document.Line(1).Gap);
  EXPECT_FALSE(document.Line(2).Gap);
  EXPECT_EQ(document.Length(), 5u + 2'500 + 3 + 5);
  EXPECT_EQ(document.LineStart(1), 6u);
  EXPECT_EQ(document.LineAt(0), 0u);
  EXPECT_EQ(document.LineAt(5), 0u);
  EXPECT_EQ(document.LineAt(6), 1u);
  EXPECT_EQ(document.LineAt(document.Length()), 4u);
  // The place after the title becomes two line breaks, since the next line has a gap; between
  // lines of the same block, as in the check below, it becomes one.
  EXPECT_EQ(document.Text(2, 8), L"tle\r\n\r\nxx");
  EXPECT_EQ(document.Text(document.LineStart(4) - 2, document.Length()), L"x\r\nend");
  // A control character shows as a blank.
  TPageDocument controls;
  controls.AddBlock(L"a\tb\x01", 0);
  EXPECT_EQ(controls.Text(), L"a b ");
}

// The form is declared before the text because members are initialized in that order and the text
// is made from the form. Focus is set last, since the tests send real key presses.
struct PageWindow {
  TForm form{nullptr};
  TPageText& text = Make<TPageText>(form);
  PageWindow() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(40, 40, 400, 300);
    text.SetParent(&form);
    text.SetAlign(TAlign::alClient);
    form.Show();
    text.SetFocus();
  }
};

std::shared_ptr<TPageDocument> LongDocument(size_t lines) {
  auto document = std::make_shared<TPageDocument>();
  document->AddBlock(L"Heading", 1);
  std::wstring text;
  for (size_t i = 0; i < lines; ++i)
    text += L"line " + std::to_wstring(i) + L" of a page that is long enough to wrap\n";
  text.pop_back();
  document->AddBlock(text, 0);
  return document;
}

// The keys scroll by rows and pages and to either end; the end shows the last line at the bottom, and a new
// width keeps the first character on the screen.
TEST(PageText, ScrollsByKeysAndWheelToBothEnds) {
  PageWindow window;
  const auto document = LongDocument(20'000);
  window.text.SetDocument(document);
  Settle();
  EXPECT_EQ(window.text.TopOffset(), 0u);
  PressKey(VK_DOWN);
  Settle();
  // One row down from 0, the offset equals the places that the first row takes up, which serves
  // below as a rough measure for a page.
  const size_t row = window.text.TopOffset();
  EXPECT_GT(row, 0u);
  PressKey(VK_NEXT);
  Settle();
  EXPECT_GT(window.text.TopOffset(), row * 5);
  PressKey(VK_END);
  Settle();
  const size_t end = window.text.TopOffset();
  // The window is 300 pixels high and shows more than three lines but fewer than forty, so the top
  // at the very end lies between those two line starts.
  EXPECT_GT(end, document->LineStart(document->LineCount() - 40));
  EXPECT_LT(end, document->LineStart(document->LineCount() - 3));
  PressKey(VK_DOWN);
  Settle();
  EXPECT_EQ(window.text.TopOffset(), end);
  // A positive delta turns the wheel away from the user, which scrolls up. SendMessageW returns
  // after the message is handled, so no Settle is needed before the check.
  SendMessageW(window.text.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_LT(window.text.TopOffset(), end);
  SCROLLINFO info{sizeof(info), SIF_ALL};
  GetScrollInfo(window.text.Handle(), SB_VERT, &info);
  // The upper bound of a Windows scroll range is itself part of the range, hence the one less than
  // Length.
  EXPECT_EQ(info.nMax, static_cast<int>(document->Length()) - 1);
  EXPECT_EQ(static_cast<size_t>(info.nPos), window.text.TopOffset());
  PressKey(VK_HOME);
  Settle();
  EXPECT_EQ(window.text.TopOffset(), 0u);

  // The thumb dragged to the middle shows the middle.
  window.text.ScrollTo(document->Length() / 2);
  const size_t middle = window.text.TopOffset();
  // The top is the start of a row, so it may lie a little before the place asked for but not after
  // it.
  EXPECT_LE(middle, document->Length() / 2);
  EXPECT_GT(middle + 200, document->Length() / 2);
  window.form.SetBounds(40, 40, 250, 300);
  Settle();
  // The narrower window wraps the lines anew, and the row that now holds the old first character
  // may begin up to 59 places before it.
  EXPECT_LE(window.text.TopOffset(), middle);
  EXPECT_GT(window.text.TopOffset() + 60, middle);
}

TEST(PageText, AShortPageDoesNotScrollAndAnEmptyOneShowsNothing) {
  PageWindow window;
  auto document = std::make_shared<TPageDocument>();
  document->AddBlock(L"short", 0);
  window.text.SetDocument(document);
  PressKey(VK_END);
  PressKey(VK_NEXT);
  Settle();
  EXPECT_EQ(window.text.TopOffset(), 0u);
  // With no document set, Document() must still give one that can be read, with empty text, and
  // the area must be painted over in white.
  window.text.SetDocument(nullptr);
  PressKey(VK_DOWN);
  Settle();
  EXPECT_EQ(window.text.Document().Text(), L"");
  EXPECT_EQ(ScreenPixel(window.text, 20, 10), clWhite);
}

std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  // The handle belongs to the clipboard, so it is unlocked and not freed, and its text is copied
  // before the clipboard is closed. Any failure gives an empty string.
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// A drag over the text selects it, and the selection is what Ctrl+C copies; Ctrl+A takes the whole page.
TEST(PageText, SelectsWithTheMouseAndCopies) {
  PageWindow window;
  auto document = std::make_shared<TPageDocument>();
  document->AddBlock(L"入市协议", 1);
  document->AddBlock(L"first line\nsecond line", 0);
  window.text.SetDocument(document);
  Settle();
  MoveMouseTo(ScreenPoint(window.text, 1, 5));
  MouseButton(true);
  MoveMouseTo(ScreenPoint(window.text, 390, 290));
  MouseButton(false);
  Settle();
  EXPECT_EQ(window.text.SelStart(), 0u);
  // The lines have 4, 10 and 11 characters and a place each, 28 in all. A drag that ends below the
  // text stops after the last character, at 27, before the final place.
  EXPECT_EQ(window.text.SelEnd(), document->Length() - 1);
  PressKey('C', {VK_CONTROL});
  Settle();
  EXPECT_EQ(ClipboardText(window.form.Handle()), L"入市协议\r\n\r\nfirst line\r\nsecond line");
  // The selection is drawn in the highlight colour.
  EXPECT_EQ(ScreenPixel(window.text, 1, 1), static_cast<TColor>(ColorToRGB(clHighlight)));
  ClickAt(ScreenPoint(window.text, 5, 5));
  Settle();
  EXPECT_EQ(window.text.SelStart(), window.text.SelEnd());
  PressKey('A', {VK_CONTROL});
  PressKey(VK_INSERT, {VK_CONTROL});
  Settle();
  EXPECT_EQ(ClipboardText(window.form.Handle()), document->Text());
}

}  // namespace
}  // namespace quorvel
