#include "controls/picture_button.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

#include "base/encoding.h"
#include "base/scope_exit.h"
#include "controls/gradient.h"
#include "controls/push_button.h"
#include "toolkit/bitmap.h"
#include "toolkit/form.h"
#include "toolkit/gdiplus.h"
#include "toolkit/picture.h"

namespace quorvel {
namespace {

namespace gp = Gdiplus;

// The group message of the picture buttons: WParam the group, LParam the button that latched.
constexpr UINT kGroupMessage = 0x2411;

// The family that draws the font's name, or one that stands in for it when it is not installed.
std::wstring DrawnFamily(const std::string& name) {
  const std::unique_ptr<void, void (*)(void*)> family(FindGdipFontFamily(name), &FreeGdipFontFamily);
  WCHAR found[LF_FACESIZE] = {};
  if (family) gp::DllExports::GdipGetFamilyName(static_cast<gp::GpFontFamily*>(family.get()), found, LANG_NEUTRAL);
  return found;
}

gp::Color ToArgb(TColor color, BYTE alpha = 255) {
  const COLORREF rgb = ColorToRGB(color);
  return gp::Color(alpha, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

gp::RectF ToRectF(const TLayoutRect& rect) {
  return {rect.X, rect.Y, rect.Width, rect.Height};
}

// Red, green and blue all become 0.30 R + 0.59 G + 0.11 B; alpha stays.
gp::ColorMatrix GreyMatrix() {
  return {{{0.30f, 0.30f, 0.30f, 0, 0},
           {0.59f, 0.59f, 0.59f, 0, 0},
           {0.11f, 0.11f, 0.11f, 0, 0},
           {0, 0, 0, 1, 0},
           {0, 0, 0, 0, 1}}};
}

// Any red or green turns bright yellow, neither turns black; the opacity is scaled by `alpha` percent.
gp::ColorMatrix GlowMatrix(int alpha) {
  return {{{100, 100, 0, 0, 0},
           {0, 100, 0, 0, 0},
           {0, 0, 0, 0, 0},
           {0, 0, 0, static_cast<float>(alpha * 0.01), 0},
           {0, 0, 0, 0, 1}}};
}

gp::StringAlignment ToStringAlignment(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taLeftJustify:
      return gp::StringAlignmentNear;
    case TAlignment::taRightJustify:
      return gp::StringAlignmentFar;
    case TAlignment::taCenter:
      break;
  }
  return gp::StringAlignmentCenter;
}

}  // namespace

void TImageDeleter::operator()(gp::Bitmap* image) const {
  delete image;
}

TPngImage LoadPngFile(const std::filesystem::path& file) {
  std::error_code error;
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) return nullptr;
  EnsureGdiplus();
  TPngImage image(new gp::Bitmap(file.wstring().c_str()));
  // A file that is no picture gives none, rather than an image that draws nothing and has no size.
  if (image->GetLastStatus() != gp::Ok || image->GetWidth() == 0) return nullptr;
  return image;
}

void TW7PngBtnFontColor::SetColor(Index index, TColor color) {
  colors_[index] = color;
  Changed();
}

void TW7PngBtnFontColor::SetFontSideAlpha(uint8_t alpha) {
  if (alpha == font_side_alpha_) return;
  font_side_alpha_ = alpha;
  Changed();
}

void TW7PngBtnFontColor::SetFontSide(bool on) {
  if (on == font_side_) return;
  font_side_ = on;
  Changed();
}

void TW7PngBtnFontColor::Changed() {
  if (OnChange) OnChange();
}

template <typename Value>
void TW7PngBtnPictures::Store(Value& field, Value value) {
  if (field == value) return;
  field = value;
  if (OnChange) OnChange();
}

void TW7PngBtnPictures::SetPicture(TPngImage picture) {
  picture_ = std::move(picture);
  if (OnChange) OnChange();
}

void TW7PngBtnPictures::SetBackground(TPngImage background) {
  background_ = std::move(background);
  if (OnChange) OnChange();
}

void TW7PngBtnPictures::SetPictureLayout(TW7PngBtnLayout layout) {
  Store(picture_layout_, layout);
}

// The frame widths are divided by the counts, so they stay between 1 and 4.
void TW7PngBtnPictures::SetPictureNum(int count) {
  Store(picture_num_, std::clamp(count, 1, 4));
}

void TW7PngBtnPictures::SetPictureStretch(bool stretch) {
  Store(picture_stretch_, stretch);
}

void TW7PngBtnPictures::SetPictureSide(bool on) {
  Store(picture_side_, on);
}

void TW7PngBtnPictures::SetPictureSideWidth(int width) {
  Store(picture_side_width_, width);
}

void TW7PngBtnPictures::SetPictureSideAlpha(int alpha) {
  Store(picture_side_alpha_, alpha);
}

void TW7PngBtnPictures::SetBackgroundNum(int count) {
  Store(background_num_, std::clamp(count, 1, 4));
}

void TW7PngBtnPictures::SetBackgroundSideWidth(int width) {
  Store(background_side_width_, width);
}

TW7PngBtn::TW7PngBtn(TComponent* owner) : TCustomControl(owner) {
  EnsureGdiplus();
  SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
  colors_.OnChange = [this] { RebuildImages(); };
  pictures_.OnChange = [this] { RebuildImages(); };
  updating_ = true;
  SetBounds(Left(), Top(), 75, 25);
  updating_ = false;
  MakeImages();
  Font().SetName("Tahoma");
  Font().SetSize(9);
}

TW7PngBtn::~TW7PngBtn() {
  colors_.OnChange = nullptr;
  pictures_.OnChange = nullptr;
}

void TW7PngBtn::MakeImages() {
  for (TPngImage& image : images_) {
    image.reset();
    if (Width() > 0 && Height() > 0) image.reset(new gp::Bitmap(Width(), Height(), PixelFormat32bppARGB));
  }
}

void TW7PngBtn::LoadPictures(const std::filesystem::path& picture_file, const std::filesystem::path& background_file,
                             const std::string& reserved) {
  (void)reserved;
  updating_ = true;
  const ScopeExit done([this] { updating_ = false; });
  pictures_.SetBackground(LoadPngFile(background_file));
  pictures_.SetPicture(LoadPngFile(picture_file));
  updating_ = false;
  RebuildImages();
}

void TW7PngBtn::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  RebuildImages();
  Repaint();
}

void TW7PngBtn::SetCaptionAlignment(TAlignment alignment) {
  if (alignment == caption_alignment_) return;
  caption_alignment_ = alignment;
  RebuildImages();
}

void TW7PngBtn::SetMargin(int margin) {
  if (margin == margin_) return;
  margin_ = margin;
  RebuildImages();
}

void TW7PngBtn::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  RebuildImages();
}

void TW7PngBtn::SetFontAnti(bool on) {
  if (on == font_anti_) return;
  font_anti_ = on;
  RebuildImages();
}

void TW7PngBtn::SetGroupIndex(int group) {
  if (group == latch_.GroupIndex) return;
  latch_.GroupIndex = group;
  NotifyGroup();
}

void TW7PngBtn::SetAllowAllUp(bool allow) {
  if (allow == latch_.AllowAllUp) return;
  latch_.AllowAllUp = allow;
  NotifyGroup();
}

void TW7PngBtn::SetDown(bool down) {
  if (!latch_.Takes(down)) return;
  latch_.Down = down;
  if (down) {
    if (state_ == TW7PngBtnState::psNormal) Invalidate();
    state_ = TW7PngBtnState::psLatched;
    NotifyGroup();
  } else {
    state_ = TW7PngBtnState::psNormal;
    Repaint();
  }
}

TW7PngBtnState TW7PngBtn::RestingState() const {
  return latch_.Latched() ? TW7PngBtnState::psLatched : TW7PngBtnState::psNormal;
}

void TW7PngBtn::NotifyGroup() {
  if (latch_.GroupIndex != 0) BroadcastGroup(*this, kGroupMessage, latch_.GroupIndex);
}

void TW7PngBtn::Resize() {
  TCustomControl::Resize();
  if (updating_) return;
  MakeImages();
  RebuildImages();
}

void TW7PngBtn::RebuildImages() {
  if (updating_) return;
  gp::Bitmap* background = pictures_.Background();
  const bool with_background = background && background->GetWidth() > 0 && background->GetHeight() > 0;
  for (int k = 0; k < 4; ++k) {
    if (images_[k] && with_background) DrawBackgroundImage(*images_[k], k);
  }
  for (int k = 0; k < 4; ++k) {
    if (images_[k]) DrawForegroundImage(*images_[k], k, with_background);
  }
  Invalidate();
}

void TW7PngBtn::DrawBackgroundImage(gp::Bitmap& image, int index) {
  gp::Graphics graphics(&image);
  graphics.Clear(gp::Color(0, 0, 0, 0));
  gp::Bitmap& strip = *pictures_.Background();
  const int count = pictures_.BackgroundNum();
  const int frame = index > count - 1 ? 0 : index;
  const int frame_width = static_cast<int>(strip.GetWidth()) / count;
  for (const TSlice& slice :
       BackgroundSlices(pictures_.BackgroundSideWidth(), frame, frame_width, static_cast<int>(strip.GetHeight()),
                        static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()))) {
    // An empty piece draws nothing; a negative one would draw mirrored.
    if (slice.Source.Width <= 0 || slice.Source.Height <= 0 || slice.Dest.Width <= 0 || slice.Dest.Height <= 0) {
      continue;
    }
    graphics.DrawImage(&strip, ToRectF(slice.Dest), slice.Source.X, slice.Source.Y, slice.Source.Width,
                       slice.Source.Height, gp::UnitPixel);
  }
}

void TW7PngBtn::DrawForegroundImage(gp::Bitmap& image, int index, bool background_drawn) {
  static constexpr TW7PngBtnFontColor::Index kCaptionColors[] = {
      TW7PngBtnFontColor::kNormal, TW7PngBtnFontColor::kHot, TW7PngBtnFontColor::kDown, TW7PngBtnFontColor::kDisabled};
  const TColor caption_color = colors_.Color(kCaptionColors[index]);
  gp::Bitmap* picture = pictures_.Picture();
  std::unique_ptr<gp::ImageAttributes> grey;
  if (index == 3) {
    grey = std::make_unique<gp::ImageAttributes>();
    const gp::ColorMatrix matrix = GreyMatrix();
    grey->SetColorMatrix(&matrix);
  }
  std::unique_ptr<gp::SolidBrush> halo;
  std::unique_ptr<gp::ImageAttributes> glow;
  if (picture && (index == 1 || index == 2)) {
    if (colors_.FontSide()) {
      halo = std::make_unique<gp::SolidBrush>(ToArgb(colors_.FontSideColor(), colors_.FontSideAlpha()));
    }
    if (pictures_.PictureSide()) {
      glow = std::make_unique<gp::ImageAttributes>();
      const gp::ColorMatrix matrix = GlowMatrix(pictures_.PictureSideAlpha());
      glow->SetColorMatrix(&matrix);
    }
  }
  gp::Graphics graphics(&image);
  if (!background_drawn) graphics.Clear(gp::Color(0, 0, 0, 0));
  const int frame = std::min(index, pictures_.PictureNum() - 1);
  const int width = static_cast<int>(image.GetWidth()), height = static_cast<int>(image.GetHeight());
  int frame_width = 0, icon_height = 0;
  if (picture) {
    frame_width = static_cast<int>(picture->GetWidth()) / pictures_.PictureNum();
    icon_height = static_cast<int>(picture->GetHeight());
    // A strip too narrow for its frames leaves the image with its background alone.
    if (width == 0 || frame_width == 0 || height == 0 || icon_height == 0) return;
  }

  const std::wstring family_name = DrawnFamily(Font().Name());
  const gp::FontFamily family(family_name.c_str());
  const gp::Font font(&family, static_cast<gp::REAL>(Font().Size()),
                      (Font().Style() & fsBold) ? gp::FontStyleBold : gp::FontStyleRegular, gp::UnitPoint);
  const gp::SolidBrush text_brush(ToArgb(caption_color));
  gp::StringFormat format(0);
  format.SetAlignment(ToStringAlignment(caption_alignment_));
  format.SetLineAlignment(gp::StringAlignmentCenter);

  gp::RectF text{0, 0, static_cast<gp::REAL>(Width()), static_cast<gp::REAL>(Height())};
  if (picture) {
    TIconMetrics metrics;
    metrics.Layout = pictures_.PictureLayout();
    metrics.Stretch = pictures_.PictureStretch();
    metrics.Margin = margin_;
    metrics.Spacing = spacing_;
    metrics.GlowWidth = pictures_.PictureSideWidth();
    metrics.FrameWidth = frame_width;
    metrics.IconHeight = icon_height;
    metrics.Width = Width();
    metrics.Height = Height();
    const TIconLayout layout = IconLayout(metrics);
    const gp::REAL fx = static_cast<gp::REAL>(frame * frame_width);
    if (glow) {
      graphics.DrawImage(picture, ToRectF(layout.Glow), fx, 0, static_cast<gp::REAL>(frame_width),
                         static_cast<gp::REAL>(icon_height), gp::UnitPixel, glow.get());
    }
    graphics.DrawImage(picture, ToRectF(layout.Icon), fx, 0, static_cast<gp::REAL>(frame_width),
                       static_cast<gp::REAL>(icon_height), gp::UnitPixel, grey.get());
    text = ToRectF(layout.Text);
  }

  graphics.SetTextRenderingHint(font_anti_ ? gp::TextRenderingHintAntiAliasGridFit
                                           : gp::TextRenderingHintSingleBitPerPixelGridFit);
  const std::wstring caption = ToWide(caption_);
  const int length = static_cast<int>(caption.size());
  if (halo) {
    static constexpr int kHaloOffsets[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& offset : kHaloOffsets) {
      const gp::RectF moved{text.X + offset[0], text.Y + offset[1], text.Width, text.Height};
      graphics.DrawString(caption.c_str(), length, &font, moved, &format, halo.get());
    }
  }
  graphics.DrawString(caption.c_str(), length, &font, text, &format, &text_brush);
}

void TW7PngBtn::PaintWindow(HDC dc) {
  // The parent paints its background and its windowless children into the button's surface first.
  DrawParentBackground(*this, dc, false);
  TCustomControl::PaintWindow(dc);
}

void TW7PngBtn::Paint() {
  if (!Enabled()) {
    state_ = TW7PngBtnState::psDisabled;
    press_.End();
  } else if (state_ == TW7PngBtnState::psDisabled) {
    state_ = RestingState();
  }
  const bool pressed = state_ == TW7PngBtnState::psPressed || state_ == TW7PngBtnState::psLatched;
  if (pictures_.Picture() || pictures_.Background()) {
    const int shown = pressed ? 2 : mouse_inside_ && Enabled() ? 1 : state_ == TW7PngBtnState::psDisabled ? 3 : 0;
    gp::Bitmap* image = images_[shown].get();
    if (!image) return;
    gp::Graphics graphics(Canvas().Handle());
    graphics.SetSmoothingMode(gp::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(gp::TextRenderingHintAntiAlias);
    graphics.DrawImage(image, 0, 0, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
    return;
  }
  // Without any image: the caption alone, in the fallback colours.
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Font().SetColor(pressed                                ? DownFontColor
                         : state_ == TW7PngBtnState::psDisabled ? DisabledFontColor
                         : mouse_inside_                        ? HotFontColor
                                                                : NormalFontColor);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRect client = ClientRect();
  canvas.DrawText(caption_, client, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

void TW7PngBtn::Click() {
  if (!Enabled()) return;
  if (TForm* form = GetParentForm(this)) form->SetModalResult(modal_result_);
  TCustomControl::Click();
}

void TW7PngBtn::MouseEnter() {
  const TAliveGuard alive(*this);
  mouse_inside_ = true;
  TCustomControl::MouseEnter();
  if (alive) Repaint();
}

void TW7PngBtn::MouseLeave() {
  const TAliveGuard alive(*this);
  mouse_inside_ = false;
  TCustomControl::MouseLeave();
  if (alive) Repaint();
}

void TW7PngBtn::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseDown(button, shift, x, y);
  if (!alive || button != TMouseButton::mbLeft || !Enabled()) return;
  if (!latch_.Down) {
    state_ = TW7PngBtnState::psPressed;
    Invalidate();
  }
  press_.Start();
}

void TW7PngBtn::MouseMove(TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseMove(shift, x, y);
  if (!alive) return;
  const std::optional<bool> over = press_.Moved(x, y);
  if (!over) return;
  TW7PngBtnState state = latch_.Down ? TW7PngBtnState::psLatched : TW7PngBtnState::psNormal;
  if (*over) state = latch_.Down ? TW7PngBtnState::psLatched : TW7PngBtnState::psPressed;
  if (state == state_) return;
  state_ = state;
  Invalidate();
}

void TW7PngBtn::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The click of a release over the button has already run, before this.
  const TAliveGuard alive(*this);
  TCustomControl::MouseUp(button, shift, x, y);
  if (!alive) return;
  const std::optional<bool> over = press_.Released(x, y);
  if (!over) return;
  const bool inside = *over;
  if (latch_.GroupIndex == 0) {
    state_ = TW7PngBtnState::psNormal;
    mouse_inside_ = false;
    if (inside) Invalidate();
  } else if (inside) {
    SetDown(!latch_.Down);
    if (latch_.Down) Repaint();
  } else {
    if (latch_.Down) state_ = TW7PngBtnState::psLatched;
    Repaint();
  }
}

bool TW7PngBtn::DialogKey(WORD key, TShiftState shift) {
  const bool wanted = (key == VK_RETURN && default_) || (key == VK_ESCAPE && cancel_);
  if (wanted && !(shift & (ssShift | ssCtrl | ssAlt)) && Enabled()) {
    Click();
    return true;
  }
  return TCustomControl::DialogKey(key, shift);
}

bool TW7PngBtn::DialogChar(wchar_t key) {
  const wchar_t accelerator = AcceleratorOf(caption_);
  if (accelerator && std::towupper(accelerator) == std::towupper(key) && CanFocus()) {
    Click();
    return true;
  }
  return TCustomControl::DialogChar(key);
}

void TW7PngBtn::WndProc(TMessage& message) {
  switch (message.Msg) {
    case kGroupMessage:
      if (AnswerGroup(message, *this, latch_)) {
        state_ = TW7PngBtnState::psNormal;
        Invalidate();
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press that cannot give the button the focus is dropped whole.
      if (!Focused()) {
        const TAliveGuard alive(*this);
        if (CanFocus()) SetFocus();
        if (!alive || !Focused()) return;
      }
      if (message.Msg == WM_LBUTTONDBLCLK) {
        // One more press, at the corner: a double click gives two clicks and never OnDblClick.
        message.Msg = WM_LBUTTONDOWN;
        message.LParam = 0;
      }
      break;
    case WM_GETDLGCODE:
      message.Result = TabStop() ? DLGC_WANTARROWS | DLGC_WANTALLKEYS : 0;
      return;
    case WM_ERASEBKGND:
      message.Result = 1;
      return;
    case WM_PAINT:
      if (message.WParam == 0) {
        // Built off-screen and copied in one step, so that the parent's part and the image do not flicker.
        PAINTSTRUCT paint{};
        const HDC window = BeginPaint(Handle(), &paint);
        // Ended whatever happens, or the window would ask to be painted for ever.
        const ScopeExit end([&] { EndPaint(Handle(), &paint); });
        const TRect client = ClientRect();
        if (client.Width() > 0 && client.Height() > 0) {
          TBitmap buffer(client.Width(), client.Height());
          PaintHandler(buffer.Canvas().Handle());
          BitBlt(window, 0, 0, client.Width(), client.Height(), buffer.Canvas().Handle(), 0, 0, SRCCOPY);
        }
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      // Enabled again, a latched button shows itself down at once.
      state_ = Enabled() ? RestingState() : TW7PngBtnState::psDisabled;
      TCustomControl::WndProc(message);
      Repaint();
      return;
  }
  TCustomControl::WndProc(message);
}

}  // namespace quorvel
