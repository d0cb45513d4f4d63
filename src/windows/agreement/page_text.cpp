/*
 * Draws a page document as scrolling text that can be selected and copied. The scroll position is
 * a line and a row within it, while the selection is a pair of document offsets and so survives a
 * new wrapping. Laid measures and wraps a line when it is first needed and keeps the result for
 * the current width; painting, hit testing and scrolling all build on it. Scrolling by keys, wheel
 * and scroll bar ends in SetTop, which holds the position within LastTop and refreshes the bar and
 * the picture. A change of document or width has to drop both the laid-out lines and the
 * remembered last top.
 */
#include "windows/agreement/page_text.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/scope_exit.h"

namespace quorvel {
namespace {

// The look of a paragraph (level 0) and of the headings 1 to 6.
constexpr int kPoints[] = {11, 16, 14, 12, 11, 11, 11};
constexpr COLORREF kTextColor = RGB(0x20, 0x20, 0x20);
constexpr COLORREF kHeadingColor = RGB(0x1F, 0x3A, 0x5F);
// Between rows of a line, beyond the font's own height.
constexpr int kRowSpacing = 2;
// The wheel scrolls three rows a notch, as the system's lists do.
constexpr int kWheelRows = 3;
// The lines laid out for one width that are kept: several screens' worth; past it the store starts again.
constexpr size_t kLaidLinesKept = 4096;

using UniqueGlobal = UniqueHandle<HGLOBAL, GlobalFree>;

bool Before(const auto& a, const auto& b) {
  return a.Line != b.Line ? a.Line < b.Line : a.Row < b.Row;
}

}  // namespace

// The document pointer is never null: it starts as an empty document, and SetDocument replaces a
// null with one. The memory context used for measuring does not depend on the control's window.
TPageText::TPageText(TComponent* owner)
    : TCustomControl(owner), document_(std::make_shared<TPageDocument>()), measure_dc_(CreateCompatibleDC(nullptr)) {
  SetTabStop(true);
  SetColor(clWhite);
}

TPageText::~TPageText() = default;

void TPageText::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= WS_VSCROLL | WS_TABSTOP;
}

void TPageText::CreateWnd() {
  TCustomControl::CreateWnd();
  // Repeated here because UpdateScrollBar does nothing while there is no window, so anything set
  // earlier has not reached the bar.
  UpdateScrollBar();
}

void TPageText::DestroyWnd() {
  selecting_ = false;
  TCustomControl::DestroyWnd();
}

// Fonts are made on first use and kept per level; a level outside 0 to 6 is brought to the nearest
// end.
const TPageText::TStyle& TPageText::Style(int level) {
  TStyle& style = styles_[std::clamp(level, 0, 6)];
  if (style.Font) return style;
  LOGFONTW font{};
  // A negative height asks for the size of the characters without the font's internal leading. At
  // 96 dots per inch, 11 points give 11 * 96 / 72, rounded to 15.
  font.lfHeight = -MulDiv(kPoints[std::clamp(level, 0, 6)], GetDeviceCaps(measure_dc_.Get(), LOGPIXELSY), 72);
  font.lfWeight = level > 0 ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  wcscpy(font.lfFaceName, L"宋体");
  style.Font.Reset(CreateFontIndirectW(&font));
  if (!style.Font) style.Font.Reset(GetStockObject(DEFAULT_GUI_FONT));
  const SelectGuard select(measure_dc_.Get(), style.Font.Get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(measure_dc_.Get(), &metrics);
  // At least 1, because the loops that add up row heights, such as the one in Paint, rely on each
  // row moving them forward.
  style.RowHeight = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading + kRowSpacing, 1);
  return style;
}

// Never below 1, so the -1 that marks the remembered last top as stale can't match a real width.
int TPageText::TextWidth() const {
  return std::max(ClientRect().Width(), 1);
}

// The store is emptied when the width has changed or it is full, and this is checked before the
// look-up. A returned reference is therefore good only until the next call, even one for a line
// that is already laid out.
const TPageText::TLaidLine& TPageText::Laid(size_t line) {
  const int width = TextWidth();
  if (width != laid_width_ || laid_.size() >= kLaidLinesKept) {
    laid_.clear();
    laid_width_ = width;
  }
  auto found = laid_.find(line);
  if (found != laid_.end()) return found->second;
  TLaidLine laid;
  const std::wstring_view text = document_->LineText(line);
  if (!text.empty()) {
    laid.Ends.resize(text.size());
    const SelectGuard select(measure_dc_.Get(), Style(document_->Line(line).Level).Font.Get());
    SIZE size{};
    int fit = 0;
    if (!GetTextExtentExPointW(measure_dc_.Get(), text.data(), static_cast<int>(text.size()), 0, &fit, laid.Ends.data(),
                               &size)) {
      // Without measures each character takes the width of a wide one.
      for (size_t i = 0; i < text.size(); ++i) laid.Ends[i] = static_cast<int>(i + 1) * Style(0).RowHeight;
    }
  }
  laid.Rows = WrapLine(text, laid.Ends, width);
  return laid_.emplace(line, std::move(laid)).first->second;
}

// The blank space before a block belongs to the first row of its first line, so it scrolls
// together with that row. It is as high as a paragraph row, whatever the level of the line.
int TPageText::RowHeight(TRowAt at) {
  const TPageLine& line = document_->Line(at.Line);
  return Style(line.Level).RowHeight + (at.Row == 0 && line.Gap ? Style(0).RowHeight : 0);
}

// Steps to the following row, crossing into the next line where needed. At the end it returns
// false and leaves the place unchanged, which the scrolling loops depend on; Previous does the
// same at the start.
bool TPageText::Next(TRowAt& at) {
  if (at.Row + 1 < RowCount(at.Line)) {
    ++at.Row;
    return true;
  }
  if (at.Line + 1 >= document_->LineCount()) return false;
  at = {at.Line + 1, 0};
  return true;
}

bool TPageText::Previous(TRowAt& at) {
  if (at.Row > 0) {
    --at.Row;
    return true;
  }
  if (at.Line == 0) return false;
  at = {at.Line - 1, RowCount(at.Line - 1) - 1};
  return true;
}

size_t TPageText::OffsetOf(TRowAt at) {
  if (document_->LineCount() == 0) return 0;
  return document_->LineStart(at.Line) + Laid(at.Line).Rows[at.Row];
}

TPageText::TRowAt TPageText::RowOf(size_t offset) {
  if (document_->LineCount() == 0) return {};
  const size_t line = document_->LineAt(offset);
  const std::vector<uint32_t>& rows = Laid(line).Rows;
  // The subtraction can't wrap below zero, because at most the offset itself is taken away.
  const size_t within = offset - std::min(offset, document_->LineStart(line));
  // Finds the first row that begins beyond the place and steps back one. With rows at 0, 40 and
  // 80, place 40 gives row 1 and place 39 row 0. Row 0 begins at 0, so there is always one to step
  // back to.
  const auto after = std::upper_bound(rows.begin(), rows.end(), within);
  return {line, static_cast<size_t>(after - rows.begin()) - 1};
}

// The highest scroll position: walks back from the last row while whole rows still fit the height.
// The last row is taken even if it alone is too high. The answer is remembered for one width and
// height, since finding it may lay out a screenful of lines.
TPageText::TRowAt TPageText::LastTop() {
  const int height = ClientRect().Height();
  if (document_->LineCount() == 0) return {};
  if (last_top_width_ == TextWidth() && last_top_height_ == height) return last_top_;
  const size_t last = document_->LineCount() - 1;
  TRowAt at{last, RowCount(last) - 1};
  int filled = RowHeight(at);
  for (TRowAt before = at; Previous(before);) {
    filled += RowHeight(before);
    if (filled > height) break;
    at = before;
  }
  last_top_ = at;
  last_top_width_ = TextWidth();
  last_top_height_ = height;
  return at;
}

size_t TPageText::TopOffset() const {
  // The cast is needed because finding the offset may lay out the line and so change the store;
  // the position itself is not altered.
  return const_cast<TPageText*>(this)->OffsetOf(top_);
}

void TPageText::SetTop(TRowAt top) {
  // Stops at the place where the last row is at the bottom, so callers may pass a place beyond it.
  if (const TRowAt last = LastTop(); Before(last, top)) top = last;
  if (top == top_) return;
  top_ = top;
  UpdateScrollBar();
  Invalidate();
}

void TPageText::ScrollTo(size_t offset) {
  SetTop(RowOf(offset));
}

void TPageText::ScrollRows(int rows) {
  if (document_->LineCount() == 0) return;
  TRowAt at = top_;
  // Only one of the two loops runs, depending on the sign of rows, and it stops early at either
  // end of the document.
  for (int i = 0; i < rows && Next(at); ++i) {
  }
  for (int i = 0; i > rows && Previous(at); --i) {
  }
  SetTop(at);
}

void TPageText::ScrollPage(int direction) {
  if (document_->LineCount() == 0) return;
  // A page less a row, so that the trader keeps the place; at least a row.
  const int room = std::max(ClientRect().Height() - Style(0).RowHeight, 1);
  TRowAt at = top_;
  int moved = 0;
  for (TRowAt step = at; moved < room && (direction > 0 ? Next(step) : Previous(step));) {
    // Going down, the row that leaves the top is counted; going up, the one that comes in there.
    // Both are the height by which the page really moves.
    moved += RowHeight(direction > 0 ? at : step);
    at = step;
  }
  SetTop(at);
}

void TPageText::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  // In characters: the thumb is where the first row on the screen is in the text, and as long as the last
  // screen's share of it.
  const auto total = static_cast<int>(std::min<size_t>(document_->Length(), INT_MAX));
  const auto last = static_cast<int>(std::min<size_t>(OffsetOf(LastTop()), INT_MAX));
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  // Windows lets the thumb go up to nMax - nPage + 1. With 1000 places and the last top at 900,
  // nMax is 999 and nPage 100, so the thumb stops at exactly 900. If everything fits, the range of
  // 0 with a page of 1 leaves the bar visible but disabled.
  if (last > 0) {
    info.nMax = total - 1;
    info.nPage = static_cast<UINT>(total - last);
    info.nPos = static_cast<int>(std::min<size_t>(OffsetOf(top_), INT_MAX));
  } else {
    info.nPage = 1;
  }
  SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void TPageText::Scrolled(TMessage& message) {
  switch (LOWORD(message.WParam)) {
    case SB_LINEUP:
      ScrollRows(-1);
      break;
    case SB_LINEDOWN:
      ScrollRows(1);
      break;
    case SB_PAGEUP:
      ScrollPage(-1);
      break;
    case SB_PAGEDOWN:
      ScrollPage(1);
      break;
    case SB_TOP:
      SetTop({});
      break;
    case SB_BOTTOM:
      SetTop(LastTop());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      // The position inside the message has only 16 bits; the track position read here has 32,
      // which long documents need.
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &info);
      SetTop(RowOf(static_cast<size_t>(std::max(info.nTrackPos, 0))));
      break;
    }
  }
  message.Result = 0;
}

void TPageText::SetDocument(std::shared_ptr<const TPageDocument> document) {
  document_ = document ? std::move(document) : std::make_shared<TPageDocument>();
  laid_.clear();
  // Marks the remembered last top as stale, since it was found for the old document. The position
  // and the selection go back to the start because their values mean nothing in the new text.
  last_top_width_ = -1;
  top_ = {};
  anchor_ = caret_ = 0;
  UpdateScrollBar();
  Invalidate();
}

void TPageText::Resize() {
  TCustomControl::Resize();
  // The first character on the screen stays first, in whichever row the new width puts it.
  if (document_->LineCount() == 0 || laid_width_ == TextWidth()) {
    last_top_width_ = -1;
    UpdateScrollBar();
    return;
  }
  // Read from the rows of the old width, which a look-up at the new one would lay out anew.
  size_t offset = document_->LineStart(top_.Line);
  if (const auto old = laid_.find(top_.Line); old != laid_.end() && top_.Row < old->second.Rows.size()) {
    offset += old->second.Rows[top_.Row];
  }
  laid_.clear();
  laid_width_ = TextWidth();
  last_top_width_ = -1;
  // The same character may now be in another row, and a wider view may need fewer rows, so the
  // result is held within the last top again.
  top_ = RowOf(offset);
  if (const TRowAt last = LastTop(); Before(last, top_)) top_ = last;
  UpdateScrollBar();
  Invalidate();
}

void TPageText::DrawRow(HDC dc, TRowAt at, int y) {
  const TPageLine& line = document_->Line(at.Line);
  const TLaidLine& laid = Laid(at.Line);
  const std::wstring_view text = document_->LineText(at.Line);
  const size_t from = laid.Rows[at.Row];
  const size_t to = at.Row + 1 < laid.Rows.size() ? laid.Rows[at.Row + 1] : text.size();
  const TStyle& style = Style(line.Level);
  if (at.Row == 0 && line.Gap) y += Style(0).RowHeight;
  // The extents count from the start of the line, so the extent before the row's first character
  // is taken off to get a position within the row.
  const auto x_of = [&](size_t i) { return (i > 0 ? laid.Ends[i - 1] : 0) - (from > 0 ? laid.Ends[from - 1] : 0); };
  const SelectGuard select(dc, style.Font.Get());
  SetTextColor(dc, line.Level > 0 ? kHeadingColor : kTextColor);
  ExtTextOutW(dc, 0, y, 0, nullptr, text.data() + from, static_cast<UINT>(to - from), nullptr);
  // The selected part of the row, over it.
  const size_t start = document_->LineStart(at.Line);
  // Both ends of the selection are held within this row. A row outside the selection gets equal
  // ends and stops at the test below.
  const size_t first = std::clamp(SelStart(), start + from, start + to) - start;
  const size_t last = std::clamp(SelEnd(), start + from, start + to) - start;
  if (first >= last) return;
  const RECT marked{x_of(first), y, x_of(last), y + style.RowHeight};
  FillRect(dc, &marked, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  ExtTextOutW(dc, marked.left, y, ETO_CLIPPED, &marked, text.data() + first, static_cast<UINT>(last - first), nullptr);
}

void TPageText::Paint() {
  const HDC target = Canvas().Handle();
  const TRect client = ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  // Drawn off the screen and copied once, so that scrolling does not flicker.
  const UniqueMemoryDC dc(CreateCompatibleDC(target));
  const UniqueBitmap image(CreateCompatibleBitmap(target, client.Width(), client.Height()));
  if (!dc || !image) return;
  // Declared after the bitmap and the context, so it is destroyed before them and the bitmap is no
  // longer selected when it is deleted.
  const SelectGuard select(dc.Get(), image.Get());
  const UniqueGdiObject background(CreateSolidBrush(ColorToRGB(Color())));
  const RECT area = client.Win();
  FillRect(dc.Get(), &area, static_cast<HBRUSH>(background.Get()));
  SetBkMode(dc.Get(), TRANSPARENT);
  if (document_->LineCount() > 0) {
    TRowAt at = top_;
    for (int y = 0; y < client.Height();) {
      DrawRow(dc.Get(), at, y);
      y += RowHeight(at);
      // A document shorter than the view ends the loop here; the rest keeps the background filled
      // in above.
      if (!Next(at)) break;
    }
  }
  BitBlt(target, 0, 0, client.Width(), client.Height(), dc.Get(), 0, 0, SRCCOPY);
}

size_t TPageText::OffsetAt(int x, int y) {
  if (document_->LineCount() == 0) return 0;
  TRowAt at = top_;
  for (int top = 0;;) {
    const int height = RowHeight(at);
    TRowAt next = at;
    // A point below the last row stays with that row, because Next then has nowhere to go.
    if (y < top + height || !Next(next)) break;
    top += height;
    at = next;
  }
  const TLaidLine& laid = Laid(at.Line);
  const size_t from = laid.Rows[at.Row];
  const size_t to = at.Row + 1 < laid.Rows.size() ? laid.Rows[at.Row + 1] : laid.Ends.size();
  const int base = from > 0 ? laid.Ends[from - 1] : 0;
  size_t offset = from;
  // The edge nearer to the point: past the middle of a character, the place after it.
  while (offset < to && ((offset > 0 ? laid.Ends[offset - 1] : 0) + laid.Ends[offset]) / 2 - base <= x) ++offset;
  return document_->LineStart(at.Line) + offset;
}

void TPageText::SelectAll() {
  anchor_ = 0;
  caret_ = document_->Length();
  Invalidate();
}

void TPageText::CopyToClipboard() {
  const std::wstring text = document_->Text(SelStart(), SelEnd());
  if (text.empty() || !OpenClipboard(Handle())) return;
  const ScopeExit close([] { CloseClipboard(); });
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory) return;
  void* data = GlobalLock(memory.Get());
  if (!data) return;
  std::memcpy(data, text.c_str(), bytes);
  GlobalUnlock(memory.Get());
  // Done only once the text is ready in memory, so a failed allocation leaves the old clipboard
  // content in place.
  EmptyClipboard();
  // The system owns the memory once it holds it.
  if (SetClipboardData(CF_UNICODETEXT, memory.Get())) memory.Release();
}

void TPageText::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  const bool control = (shift & ssCtrl) != 0;
  switch (key) {
    case VK_UP:
      ScrollRows(-1);
      break;
    case VK_DOWN:
      ScrollRows(1);
      break;
    case VK_PRIOR:
      ScrollPage(-1);
      break;
    case VK_NEXT:
      ScrollPage(1);
      break;
    case VK_HOME:
      SetTop({});
      break;
    case VK_END:
      SetTop(LastTop());
      break;
    case 'A':
      // Without Ctrl the key is left as it is and not marked as handled.
      if (!control) return;
      SelectAll();
      break;
    case 'C':
    case VK_INSERT:
      if (!control) return;
      CopyToClipboard();
      break;
    default:
      return;
  }
  // Zero marks the key as used; the returns above skip this for keys that the view does not act
  // on.
  key = 0;
}

void TPageText::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  caret_ = OffsetAt(x, y);
  // With Shift the old anchor stays, so the click extends the selection instead of starting a new
  // one.
  if ((shift & ssShift) == 0) anchor_ = caret_;
  selecting_ = true;
  SetMouseCapture(true);
  Invalidate();
}

void TPageText::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!selecting_) return;
  // Beyond the top or the bottom the page scrolls a row a move, with the selection.
  if (y < 0) {
    ScrollRows(-1);
  } else if (y >= ClientRect().Height()) {
    ScrollRows(1);
  }
  // The height is held within the view after scrolling, so a pointer outside picks a place in the
  // row at the nearer edge.
  const size_t caret = OffsetAt(x, std::clamp(y, 0, std::max(ClientRect().Height() - 1, 0)));
  if (caret == caret_) return;
  caret_ = caret;
  Invalidate();
}

void TPageText::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft && selecting_) {
    selecting_ = false;
    SetMouseCapture(false);
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TPageText::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // Asks the dialog for the arrow keys and characters only. Enter, Escape and Tab are not
      // claimed, so they keep working for the form's buttons.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased, because Paint fills the whole client area itself;
      // erasing here would bring the flicker back.
      message.Result = 1;
      return;
    case WM_VSCROLL:
      Scrolled(message);
      return;
    case WM_MOUSEWHEEL: {
      const int notches = wheel_.Add(GET_WHEEL_DELTA_WPARAM(message.WParam));
      // Turning the wheel forward gives a positive count and must go towards the start, hence the
      // minus: one notch forward is -3 rows.
      if (notches != 0) ScrollRows(-notches * kWheelRows);
      message.Result = 0;
      return;
    }
    case WM_CAPTURECHANGED:
      // The capture can be taken away without a button release; the drag ends then too, so later
      // moves don't change the selection.
      selecting_ = false;
      break;
  }
  TCustomControl::WndProc(message);
}

}  // namespace quorvel
