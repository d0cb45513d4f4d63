#include "toolkit/page_control.h"

#include <algorithm>

#include "toolkit/bitmap.h"

namespace quorvel {
namespace {

constexpr int kTabGap = 2;
constexpr int kCut = 6;  // the cut corner at the top left of a tab

}  // namespace

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque);
  SetAlign(TAlign::alClient);
  SetColor(clWhite);
  SetVisible(false);
}

TPageControl* TTabSheet::PageControl() const {
  return dynamic_cast<TPageControl*>(Parent());
}

void TTabSheet::SetPageControl(TPageControl* control) {
  SetParent(control);
  if (control) control->SheetsChanged();
}

int TTabSheet::PageIndex() const {
  TPageControl* control = PageControl();
  if (!control) return -1;
  const auto sheets = control->Sheets();
  return static_cast<int>(std::find(sheets.begin(), sheets.end(), this) - sheets.begin());
}

void TTabSheet::WndProc(TMessage& message) {
  TCustomControl::WndProc(message);
  if (message.Msg == CM_TEXTCHANGED) {
    if (TPageControl* control = PageControl()) control->Invalidate();
  }
}

void TTabSheet::Paint() {
  Canvas().Brush().SetColor(Color());
  Canvas().FillRect(ClientRect());
}

TPageControl::TPageControl(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetColor(clWhite);
}

std::vector<TTabSheet*> TPageControl::Sheets() const {
  std::vector<TTabSheet*> sheets;
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* sheet = dynamic_cast<TTabSheet*>(Controls(i))) sheets.push_back(sheet);
  }
  return sheets;
}

int TPageControl::PageCount() const {
  return static_cast<int>(Sheets().size());
}

TTabSheet* TPageControl::Pages(int index) const {
  const auto sheets = Sheets();
  return index >= 0 && index < static_cast<int>(sheets.size()) ? sheets[index] : nullptr;
}

void TPageControl::SheetsChanged() {
  const int count = PageCount();
  if (active_ >= count) active_ = count - 1;
  if (active_ < 0 && count > 0) active_ = 0;
  for (int i = 0; i < count; ++i) Pages(i)->SetVisible(i == active_);
  Invalidate();
}

void TPageControl::SetActivePageIndex(int index) {
  if (index < 0 || index >= PageCount()) return;
  TTabSheet* old = ActivePage();
  active_ = index;
  TTabSheet* page = Pages(index);
  // Only the current page is visible, so the pages keep their order among the controls, which is the tabs' order.
  page->SetVisible(true);
  if (old && old != page) old->SetVisible(false);
  Invalidate();
}

void TPageControl::ChooseByTrader(int index) {
  if (index == active_ || index < 0 || index >= PageCount()) return;
  SetActivePageIndex(index);
  Notify(OnChange, *this);
}

void TPageControl::SetTabWidth(int width) {
  if (width == tab_width_ || width < 0) return;
  tab_width_ = width;
  Realign();
  Invalidate();
}

void TPageControl::SetTabHeight(int height) {
  if (height == tab_height_ || height < 1) return;
  tab_height_ = height;
  Invalidate();
}

void TPageControl::SetTabColor(TColor color) {
  if (color == tab_color_) return;
  tab_color_ = color;
  Invalidate();
}

void TPageControl::SetLineColor(TColor color) {
  if (color == line_color_) return;
  line_color_ = color;
  Invalidate();
}

TRect TPageControl::TabRect(int index) const {
  return Bounds(2, 4 + index * (tab_height_ + kTabGap), tab_width_ - 2, tab_height_);
}

int TPageControl::TabAt(int x, int y) const {
  for (int i = 0; i < PageCount(); ++i) {
    if (TabRect(i).Contains({x, y})) return i;
  }
  return -1;
}

void TPageControl::AdjustClientRect(TRect& rect) {
  // The pages stand right of the tabs, inside a one-pixel line.
  rect = {rect.Left + tab_width_ + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  rect.Right = std::max(rect.Left, rect.Right);
  rect.Bottom = std::max(rect.Top, rect.Bottom);
}

void TPageControl::Paint() {
  const TRect client = ClientRect();
  TBitmap buffer(client.Width(), client.Height(), TPixelFormat::pf24bit);
  TCanvas& out = buffer.Canvas();
  out.Brush().SetColor(Color());
  out.FillRect(client);
  // The line round the pages; the current tab breaks it where it joins its page.
  out.Brush().SetColor(line_color_);
  out.FrameRect({tab_width_, 0, client.Right, client.Bottom});
  const TColor page_color = ActivePage() ? ActivePage()->Color() : Color();
  for (int i = 0; i < PageCount(); ++i) {
    const TRect tab = TabRect(i);
    const bool current = i == active_;
    const TPoint outline[] = {{tab.Left, tab.Top + kCut},
                              {tab.Left + kCut, tab.Top},
                              {tab.Right + (current ? 1 : 0), tab.Top},
                              {tab.Right + (current ? 1 : 0), tab.Bottom - 1},
                              {tab.Left, tab.Bottom - 1}};
    out.Pen().SetColor(line_color_);
    out.Brush().SetStyle(TBrushStyle::bsSolid);
    out.Brush().SetColor(current ? page_color : tab_color_);
    out.Polygon(outline);
    if (current) {
      out.Brush().SetColor(page_color);
      out.FillRect({tab_width_, tab.Top + 1, tab_width_ + 1, tab.Bottom - 1});
    }
    out.Font().Assign(Font());
    out.Font().SetStyle(current ? fsBold : 0);
    if (!Enabled()) out.Font().SetColor(clGrayText);
    out.Brush().SetStyle(TBrushStyle::bsClear);
    TRect text = tab.Inflated(-2, 0);
    out.DrawText(Pages(i)->Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
    if (current && Focused()) {
      out.Brush().SetStyle(TBrushStyle::bsSolid);
      out.DrawFocusRect(tab.Inflated(-3, -3));
    }
  }
  Canvas().CopyRect(client, out, client);
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseDown(button, shift, x, y);
  if (!alive || button != TMouseButton::mbLeft) return;
  const int index = TabAt(x, y);
  if (index < 0) return;
  if (CanFocus() && !Focused()) SetFocus();
  if (alive) ChooseByTrader(index);
}

void TPageControl::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == VK_UP || key == VK_LEFT) {
    ChooseByTrader(active_ - 1);
  } else if (key == VK_DOWN || key == VK_RIGHT) {
    ChooseByTrader(active_ + 1);
  }
}

bool TPageControl::DialogKey(WORD key, TShiftState shift) {
  if (key == VK_TAB && (shift & ssCtrl) && PageCount() > 0 && Showing()) {
    const int count = PageCount();
    ChooseByTrader((active_ + (shift & ssShift ? count - 1 : 1)) % count);
    return true;
  }
  return TCustomControl::DialogKey(key, shift);
}

void TPageControl::DoEnter() {
  Invalidate();
  TCustomControl::DoEnter();
}

void TPageControl::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

void TPageControl::WndProc(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    message.Result = DLGC_WANTARROWS;
    return;
  }
  TCustomControl::WndProc(message);
  if (message.Msg == CM_FONTCHANGED || message.Msg == CM_PARENTFONTCHANGED || message.Msg == CM_ENABLEDCHANGED) {
    Invalidate();
  }
}

}  // namespace quorvel
