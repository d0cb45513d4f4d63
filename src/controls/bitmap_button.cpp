#include "controls/bitmap_button.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <vector>

#include "controls/gradient.h"
#include "controls/push_button.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

// The group message of the bitmap buttons: WParam the group, LParam the button that latched.
constexpr UINT kGroupMessage = 0x2420;

// The checker behind a latched button, shared by all bitmap buttons while any lives.
class TDownPattern {
 public:
  static void Acquire() { ++count_; }
  static void Release() {
    if (--count_ == 0) bitmap_.reset();
  }
  static HBITMAP Handle() {
    if (!bitmap_) {
      bitmap_ = std::make_unique<TBitmap>(8, 8);
      TCanvas& canvas = bitmap_->Canvas();
      canvas.Brush().SetColor(clBtnFace);
      canvas.FillRect({0, 0, 8, 8});
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          if (x % 2 == y % 2) canvas.SetPixel(x, y, clWhite);
        }
      }
    }
    return bitmap_->Handle();
  }

 private:
  static inline int count_ = 0;
  static inline std::unique_ptr<TBitmap> bitmap_;
};

bool HasImage(const TBitmap& bitmap) {
  return bitmap.Handle() != nullptr;
}

bool Pressed(TBmpButtonState state) {
  return state == TBmpButtonState::rbsDown || state == TBmpButtonState::rbsStayDown;
}

// The pixels of a bitmap as 0x00RRGGBB, top row first.
std::vector<uint32_t> ReadPixels(TBitmap& bitmap) {
  std::vector<uint32_t> pixels(static_cast<size_t>(bitmap.Width()) * bitmap.Height());
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), bitmap.Width(), -bitmap.Height(), 1, 32, BI_RGB};
  GetDIBits(bitmap.Canvas().Handle(), bitmap.Handle(), 0, bitmap.Height(), pixels.data(), &info, DIB_RGB_COLORS);
  return pixels;
}

void WritePixels(TBitmap& bitmap, const std::vector<uint32_t>& pixels) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), bitmap.Width(), -bitmap.Height(), 1, 32, BI_RGB};
  SetDIBits(bitmap.Canvas().Handle(), bitmap.Handle(), 0, bitmap.Height(), pixels.data(), &info, DIB_RGB_COLORS);
  bitmap.Modified();
}

uint32_t DibColor(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  return (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

// Copies `source` (the part `from` of the bitmap) stretched into `dest`, leaving out the transparent colour.
void TransparentCopy(TCanvas& canvas, const TRect& dest, TBitmap& bitmap, const TRect& from, TColor transparent) {
  if (dest.Width() <= 0 || dest.Height() <= 0 || from.Width() <= 0 || from.Height() <= 0) return;
  TransparentBlt(canvas.Handle(), dest.Left, dest.Top, dest.Width(), dest.Height(), bitmap.Canvas().Handle(), from.Left,
                 from.Top, from.Width(), from.Height(), ColorToRGB(transparent));
}

// The standard push-button frame, raised or pushed, in the new or the old look; returns the face's inner rectangle.
TRect DrawButtonFace(TCanvas& canvas, TRect rect, int bevel, bool rounded, bool pushed, bool focused) {
  const HDC dc = canvas.Handle();
  const auto frame = [&](TColor color) {
    const UniqueGdiObject brush(CreateSolidBrush(ColorToRGB(color)));
    const RECT r = rect.Win();
    ::FrameRect(dc, &r, static_cast<HBRUSH>(brush.Get()));
    rect = rect.Inflated(-1, -1);
  };
  if (bevel == 1) {
    if (focused) frame(clBlack);
    if (pushed) {
      frame(clBtnShadow);
      canvas.Brush().SetColor(clBtnFace);
      canvas.FillRect(rect);
      return rect.Inflated(-1, -1);
    }
    RECT r = rect.Win();
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    return rect.Inflated(-2, -2);
  }
  // The old look: a black outline (its corners left out when rounded), then a bevel `bevel` pixels thick.
  const TRect outline = rect;
  frame(clBlack);
  if (rounded) {
    for (const TPoint corner :
         {TPoint{outline.Left, outline.Top}, TPoint{outline.Right - 1, outline.Top},
          TPoint{outline.Left, outline.Bottom - 1}, TPoint{outline.Right - 1, outline.Bottom - 1}}) {
      canvas.SetPixel(corner.X, corner.Y, canvas.Brush().Color());
    }
  }
  if (focused) frame(clBlack);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(rect);
  for (int i = 0; i < bevel; ++i) {
    canvas.Pen().SetColor(pushed ? clBtnShadow : clBtnHighlight);
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right, rect.Top);
    if (!pushed) {
      canvas.Pen().SetColor(clBtnShadow);
      canvas.MoveTo(rect.Right - 1, rect.Top + 1);
      canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
      canvas.LineTo(rect.Left, rect.Bottom - 1);
    }
    rect = rect.Inflated(-1, -1);
  }
  return rect;
}

}  // namespace

void EmbossBitmap(TBitmap& source, TBitmap& result) {
  const int width = source.Width(), height = source.Height();
  result.SetSize(width, height);
  if (width <= 0 || height <= 0) return;
  const std::vector<uint32_t> in = ReadPixels(source);
  std::vector<uint32_t> out(in.size(), DibColor(clBtnFace));
  const auto black = [&](int x, int y) { return (in[static_cast<size_t>(y) * width + x] & 0xFFFFFF) == 0; };
  for (int y = 0; y + 1 < height; ++y) {
    for (int x = 0; x + 1 < width; ++x) {
      if (black(x, y)) out[static_cast<size_t>(y + 1) * width + x + 1] = 0xFFFFFF;
    }
  }
  const uint32_t shadow = DibColor(clBtnShadow);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (black(x, y)) out[static_cast<size_t>(y) * width + x] = shadow;
    }
  }
  WritePixels(result, out);
}

TButtonBitmaps::TButtonBitmaps() {
  for (TBitmap* bitmap : {&up_, &up_and_focused_, &disabled_, &down_, &stay_down_, &hot_}) {
    bitmap->OnChange = [this] { Changed(); };
  }
}

void TButtonBitmaps::SetTransparentColor(TColor color) {
  if (color == transparent_color_) return;
  transparent_color_ = color;
  Changed();
}

void TButtonBitmaps::Changed() {
  if (OnChange) OnChange();
}

TBmpButton::TBmpButton(TComponent* owner) : TCustomControl(owner) {
  TDownPattern::Acquire();
  SetBounds(Left(), Top(), 80, 30);
  SetControlStyle(csCaptureMouse | csOpaque | csDoubleClicks);
  SetColor(clBtnFace);
  SetParentFont(true);
  SetTabStop(true);
  bitmaps_.OnChange = [this] {
    if (button_size_ == TBtnSize::bszButtonToBitmap) {
      AdjustSizeToBitmap();
    } else {
      Invalidate();
    }
  };
}

TBmpButton::~TBmpButton() {
  bitmaps_.OnChange = nullptr;
  TDownPattern::Release();
}

bool TBmpButton::NewStyle() const {
  // Every system this runs on draws the new look when asked to detect it.
  return button_style_ != TButtonStyle::bsWin31;
}

void TBmpButton::AdjustSizeToBitmap() {
  if (Loading() || button_size_ == TBtnSize::bszNeither || !HasImage(bitmaps_.Up())) return;
  if (button_size_ == TBtnSize::bszButtonToBitmap) {
    int border = 0;
    if (button_border_ == TButtonBorder::bbSingle) border = 1;
    if (button_border_ == TButtonBorder::bbButton) border = NewStyle() ? 2 : 3;
    SetBounds(Left(), Top(), bitmaps_.Up().Width() + 2 * border, bitmaps_.Up().Height() + 2 * border);
  }
  Invalidate();
}

void TBmpButton::Loaded() {
  TCustomControl::Loaded();
  AdjustSizeToBitmap();
}

void TBmpButton::Resize() {
  TCustomControl::Resize();
  AdjustSizeToBitmap();
}

void TBmpButton::SetButtonBorder(TButtonBorder border) {
  if (border == button_border_) return;
  button_border_ = border;
  AdjustSizeToBitmap();
  Invalidate();
}

void TBmpButton::SetButtonSize(TBtnSize size) {
  if (size == button_size_) return;
  button_size_ = size;
  AdjustSizeToBitmap();
  Invalidate();
}

void TBmpButton::SetButtonStyle(TButtonStyle style) {
  if (style == button_style_) return;
  button_style_ = style;
  AdjustSizeToBitmap();
  Invalidate();
}

// The setters that only change the look (the colour's is the control's own).
void TBmpButton::SetCaptionDownOffset(int offset) {
  if (offset == caption_down_offset_) return;
  caption_down_offset_ = offset;
  Invalidate();
}

void TBmpButton::SetLayout(TButtonLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void TBmpButton::SetMargin(int margin) {
  if (margin < -1 || margin == margin_) return;
  margin_ = margin;
  Invalidate();
}

void TBmpButton::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  Invalidate();
}

void TBmpButton::SetShowFocus(bool show) {
  if (show == show_focus_) return;
  show_focus_ = show;
  Invalidate();
}

void TBmpButton::SetShowDownPattern(bool show) {
  if (show == show_down_pattern_) return;
  show_down_pattern_ = show;
  Invalidate();
}

void TBmpButton::SetHotFontColor(TColor color) {
  if (color == hot_font_color_) return;
  hot_font_color_ = color;
  Invalidate();
}

void TBmpButton::SetHotFontBold(bool bold) {
  if (bold == hot_font_bold_) return;
  hot_font_bold_ = bold;
  Invalidate();
}

void TBmpButton::SetHotOffset(int offset) {
  if (offset == hot_offset_) return;
  hot_offset_ = offset;
  Invalidate();
}

void TBmpButton::SetGroupIndex(int group) {
  if (group == latch_.GroupIndex) return;
  latch_.GroupIndex = group;
  NotifyGroup();
}

void TBmpButton::SetAllowAllUp(bool allow) {
  if (allow == latch_.AllowAllUp) return;
  latch_.AllowAllUp = allow;
  NotifyGroup();
}

void TBmpButton::SetDown(bool down) {
  if (!latch_.Takes(down)) return;
  latch_.Down = down;
  state_ = down ? TBmpButtonState::rbsStayDown : TBmpButtonState::rbsUp;
  Invalidate();
  if (down) NotifyGroup();
}

void TBmpButton::NotifyGroup() {
  if (latch_.GroupIndex != 0 && Parent()) {
    BroadcastGroup(*this, kGroupMessage, latch_.GroupIndex);
  } else {
    state_ = TBmpButtonState::rbsUp;
  }
}

TBmpButtonState TBmpButton::TrackedState(bool over) const {
  if (over) return latch_.Down ? TBmpButtonState::rbsStayDown : TBmpButtonState::rbsDown;
  return latch_.Down ? TBmpButtonState::rbsStayDown : TBmpButtonState::rbsUp;
}

void TBmpButton::FinishClick(bool inside) {
  const TAliveGuard alive(*this);
  if (latch_.GroupIndex == 0) {
    Repaint();
  } else if (inside) {
    SetDown(!latch_.Down);
  } else {
    if (latch_.Down) state_ = TBmpButtonState::rbsStayDown;
    Repaint();
  }
  if (inside && alive) Click();
}

void TBmpButton::Click() {
  if (TForm* form = GetParentForm(this)) form->SetModalResult(modal_result_);
  TCustomControl::Click();
}

void TBmpButton::MouseEnter() {
  mouse_inside_ = true;
  TCustomControl::MouseEnter();
}

void TBmpButton::MouseLeave() {
  mouse_inside_ = false;
  TCustomControl::MouseLeave();
}

void TBmpButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseDown(button, shift, x, y);
  if (!alive) return;
  if (Enabled() && !has_focus_ && Showing() && CanFocus()) {
    SetFocus();
    if (!alive) return;
  }
  if (button != TMouseButton::mbLeft || !Enabled() || !Focused()) return;
  if (!latch_.Down) {
    state_ = TBmpButtonState::rbsDown;
    Repaint();
  }
  press_.Start();
}

void TBmpButton::MouseMove(TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseMove(shift, x, y);
  if (!alive) return;
  const std::optional<bool> over = press_.Moved(x, y);
  if (!over) return;
  const TBmpButtonState state = TrackedState(*over);
  if (state == state_) return;
  state_ = state;
  Repaint();
}

void TBmpButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseUp(button, shift, x, y);
  if (!alive) return;
  const std::optional<bool> over = press_.Released(x, y);
  if (!over) return;
  NotifyGroup();
  FinishClick(*over);
}

void TBmpButton::KeyDown(WORD& key, TShiftState shift) {
  const TAliveGuard alive(*this);
  TCustomControl::KeyDown(key, shift);
  if (!alive) return;
  if (key == VK_RETURN) {
    Click();
  } else if (key == VK_SPACE && Enabled()) {
    if (!latch_.Down) {
      state_ = TBmpButtonState::rbsDown;
      Repaint();
    }
    press_.Start();
  }
}

void TBmpButton::KeyUp(WORD& key, TShiftState shift) {
  const TAliveGuard alive(*this);
  TCustomControl::KeyUp(key, shift);
  if (!alive || !press_.End()) return;
  state_ = TBmpButtonState::rbsUp;
  FinishClick(true);
}

bool TBmpButton::DialogChar(wchar_t key) {
  const wchar_t accelerator = AcceleratorOf(Caption());
  if (!accelerator || std::towupper(accelerator) != std::towupper(key) || !Enabled()) return false;
  Click();
  return true;
}

void TBmpButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case kGroupMessage:
      if (AnswerGroup(message, *this, latch_)) {
        state_ = TBmpButtonState::rbsUp;
        Invalidate();
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      has_focus_ = message.Msg == WM_SETFOCUS;
      Invalidate();
      break;
    case WM_LBUTTONDBLCLK: {
      // The double click is one more press; only a latched button reports it as a double click.
      const TAliveGuard alive(*this);
      TCustomControl::WndProc(message);
      if (alive && latch_.Down) DblClick();
      return;
    }
    case WM_ERASEBKGND:
      if (button_border_ == TButtonBorder::bbCustom) {
        message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      const TAliveGuard alive(*this);
      TCustomControl::WndProc(message);
      if (alive && (HasImage(bitmaps_.Hot()) || hot_font_color_ != clNone)) Invalidate();
      return;
    }
    case CM_ENABLEDCHANGED:
    case CM_SYSCOLORCHANGE:
      Invalidate();
      break;
  }
  TCustomControl::WndProc(message);
}

TBitmap* TBmpButton::ChosenBitmap(TBitmap& embossed) {
  const auto first = [](std::initializer_list<TBitmap*> choices) -> TBitmap* {
    for (TBitmap* choice : choices) {
      if (HasImage(*choice)) return choice;
    }
    return nullptr;
  };
  switch (state_) {
    case TBmpButtonState::rbsUp:
      if (mouse_inside_ && HasImage(bitmaps_.Hot())) return &bitmaps_.Hot();
      if (has_focus_ && show_focus_ && HasImage(bitmaps_.UpAndFocused())) return &bitmaps_.UpAndFocused();
      return first({&bitmaps_.Up()});
    case TBmpButtonState::rbsDisabled:
      if (HasImage(bitmaps_.Disabled())) return &bitmaps_.Disabled();
      if (!HasImage(bitmaps_.Up())) return nullptr;
      EmbossBitmap(bitmaps_.Up(), embossed);
      return &embossed;
    case TBmpButtonState::rbsDown:
      return first({&bitmaps_.Down(), &bitmaps_.Up()});
    case TBmpButtonState::rbsStayDown:
      return first({&bitmaps_.StayDown(), &bitmaps_.Down(), &bitmaps_.Up()});
  }
  return nullptr;
}

// The border by ButtonBorder; `rect` becomes the area inside it.
void TBmpButton::DrawFace(TCanvas& canvas, TRect& rect) {
  switch (button_border_) {
    case TButtonBorder::bbNone:
      DrawParentBackground(*this, canvas, false);
      break;
    case TButtonBorder::bbSingle:
      canvas.FillRect(rect);
      canvas.Brush().SetColor(clBlack);
      canvas.FrameRect(rect);
      canvas.Brush().SetColor(Color());
      rect = rect.Inflated(-1, -1);
      break;
    case TButtonBorder::bbButton:
      rect = DrawButtonFace(canvas, ClientRect(), NewStyle() ? 1 : 2, !NewStyle(), Pressed(state_),
                            has_focus_ && show_focus_)
                 .Inflated(-1, -1);
      canvas.Brush().SetColor(Color());
      break;
    case TButtonBorder::bbCustom:
      break;
  }
}

void TBmpButton::DrawBitmap(TCanvas& canvas, TBitmap& bitmap, const TRect& rect) {
  const TRect whole{0, 0, bitmap.Width(), bitmap.Height()};
  const TColor transparent = bitmaps_.TransparentColor();
  switch (button_size_) {
    case TBtnSize::bszNeither:
      TransparentCopy(canvas, Bounds(rect.Left, rect.Top, whole.Right, whole.Bottom), bitmap, whole, transparent);
      break;
    case TBtnSize::bszButtonToBitmap:
      if (button_border_ == TButtonBorder::bbCustom) {
        BitBlt(canvas.Handle(), 0, 0, whole.Right, whole.Bottom, bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
      } else {
        TransparentCopy(canvas, rect, bitmap, whole, transparent);
      }
      break;
    case TBtnSize::bszStretchToButton:
      TransparentCopy(canvas, rect, bitmap, whole, transparent);
      break;
    case TBtnSize::bszTileToButton:
      for (int y = rect.Top; y < rect.Bottom; y += whole.Bottom) {
        for (int x = rect.Left; x < rect.Right; x += whole.Right) {
          const int width = std::min(whole.Right, rect.Right - x), height = std::min(whole.Bottom, rect.Bottom - y);
          TransparentCopy(canvas, Bounds(x, y, width, height), bitmap, {0, 0, width, height}, transparent);
        }
      }
      break;
  }
}

void TBmpButton::DrawCaption(TCanvas& canvas, TRect text) {
  const std::string caption = Caption();
  if (caption.empty()) return;
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  constexpr UINT kFormat = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  if (state_ == TBmpButtonState::rbsDisabled) {
    canvas.DrawEngravedText(caption, text, kFormat, clWhite, 0x808080);
  } else {
    const bool pressed = Pressed(state_);
    if (pressed) text = text.Offset(caption_down_offset_, caption_down_offset_);
    if (hot_font_color_ != clNone && (pressed || mouse_inside_)) {
      canvas.Font().SetColor(hot_font_color_);
      if (hot_font_bold_) canvas.Font().SetStyle(canvas.Font().Style() | fsBold);
    }
    // In every state of this branch, hovered or not.
    text.Top += hot_offset_;
    canvas.DrawText(caption, text, kFormat);
    canvas.Font().SetColor(clWindowText);
  }
  if (has_focus_ && show_focus_) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(clBtnFace);
    canvas.DrawFocusRect(text.Inflated(2, 2));
  }
}

void TBmpButton::Paint() {
  if (!Enabled()) {
    state_ = TBmpButtonState::rbsDisabled;
    press_.End();
  } else if (state_ == TBmpButtonState::rbsDisabled) {
    // A button latched in its group comes back latched.
    state_ = latch_.Latched() ? TBmpButtonState::rbsStayDown : TBmpButtonState::rbsUp;
  }
  const bool new_style = NewStyle();
  const int bevel = new_style ? 1 : 2;
  const TRect client = ClientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  TBitmap image(client.Width(), client.Height());
  TCanvas& canvas = image.Canvas();
  canvas.Brush().SetColor(Color());
  TRect rect = client;
  DrawFace(canvas, rect);

  if (state_ == TBmpButtonState::rbsStayDown) {
    if (show_down_pattern_) canvas.Brush().SetPattern(TDownPattern::Handle());
    const int cut = new_style ? 2 : 1;
    rect.Right -= cut;
    rect.Bottom -= cut;
    rect = rect.Inflated(bevel, bevel);
    if (button_border_ != TButtonBorder::bbNone) canvas.FillRect(rect);
    rect = rect.Inflated(-bevel, -bevel);
    rect.Right += cut;
    rect.Bottom += cut;
    canvas.Brush().SetPattern(nullptr);
  }

  TBitmap embossed;
  TBitmap* bitmap = nullptr;
  if (HasImage(bitmaps_.Up()) || (HasImage(bitmaps_.Disabled()) && state_ == TBmpButtonState::rbsDisabled)) {
    bitmap = ChosenBitmap(embossed);
  }
  TSize glyph;
  if (bitmap && button_size_ == TBtnSize::bszNeither) glyph = {bitmap->Width(), bitmap->Height()};
  TSize text;
  if (const std::string caption = Caption(); !caption.empty()) {
    Canvas().Font().Assign(Font());
    TRect measure{0, 0, rect.Width(), 0};
    Canvas().DrawText(caption, measure, DT_CALCRECT);
    text = {measure.Width(), measure.Height()};
  }
  const TBitmapButtonLayout layout = CalcLayout(rect, glyph, text, layout_, margin_, spacing_);
  if (button_size_ == TBtnSize::bszNeither) rect = layout.Glyph;
  if (bitmap) DrawBitmap(canvas, *bitmap, rect);
  DrawCaption(canvas, layout.Caption);
  BitBlt(Canvas().Handle(), 0, 0, client.Width(), client.Height(), canvas.Handle(), 0, 0, SRCCOPY);
}

}  // namespace quorvel
