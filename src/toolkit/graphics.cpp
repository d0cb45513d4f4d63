#include "toolkit/graphics.h"

#include <map>

#include "base/encoding.h"

namespace quorvel {

COLORREF ColorToRGB(TColor color) {
  if (color == clNone) return 0;
  if ((color & clSystemColor) == clSystemColor) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

WindowDC::WindowDC(HWND window, bool whole_window)
    : window_(window), dc_(whole_window ? GetWindowDC(window) : GetDC(window)) {}

WindowDC::~WindowDC() {
  if (dc_) ReleaseDC(window_, dc_);
}

void TGdiTool::DropHandle() {
  if (!handle_) return;
  if (BeforeRelease) BeforeRelease();
  handle_.Reset();
}

void TGdiTool::Changed() {
  DropHandle();
  if (OnChange) OnChange();
}

namespace {

int ScreenPixelsPerInch() {
  static const int dpi = [] {
    const WindowDC screen(nullptr);
    return GetDeviceCaps(screen.Get(), LOGPIXELSY);
  }();
  return dpi;
}

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool IsInstalled(const std::wstring& family) {
  if (family.empty() || family.size() >= LF_FACESIZE) return false;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  const WindowDC screen(nullptr);
  EnumFontFamiliesExW(screen.Get(), &wanted, &NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

std::wstring TFont::InstalledFamily(const std::wstring& name) {
  static std::map<std::wstring, std::wstring> known;
  if (const auto it = known.find(name); it != known.end()) return it->second;
  std::wstring chosen = name;
  if (!IsInstalled(name)) {
    chosen = L"";
    for (const wchar_t* fallback :
         {L"宋体", L"SimSun", L"Microsoft YaHei", L"WenQuanYi Micro Hei", L"Tahoma", L"Arial"}) {
      if (IsInstalled(fallback)) {
        chosen = fallback;
        break;
      }
    }
  }
  return known[name] = chosen;
}

TFont::TFont() : name_("宋体"), height_(-12) {}

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

int TFont::Size() const {
  return -MulDiv(height_, 72, ScreenPixelsPerInch());
}

void TFont::SetSize(int points) {
  SetHeight(-MulDiv(points, ScreenPixelsPerInch(), 72));
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

// The colour is not part of the GDI font, so the handle stays.
void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  if (OnChange) OnChange();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

bool TFont::SameFace(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ && pitch_ == other.pitch_ &&
         charset_ == other.charset_;
}

bool TFont::SameAs(const TFont& other) const {
  return SameFace(other) && color_ == other.color_;
}

void TFont::Assign(const TFont& other) {
  if (SameAs(other)) return;
  const bool same_face = SameFace(other);
  name_ = other.name_;
  height_ = other.height_;
  style_ = other.style_;
  color_ = other.color_;
  pitch_ = other.pitch_;
  charset_ = other.charset_;
  if (same_face) {
    if (OnChange) OnChange();
  } else {
    Changed();
  }
}

HFONT TFont::Handle() {
  if (!handle_) {
    LOGFONTW font{};
    font.lfHeight = height_;
    font.lfWeight = style_ & fsBold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style_ & fsItalic) != 0;
    font.lfUnderline = (style_ & fsUnderline) != 0;
    font.lfStrikeOut = (style_ & fsStrikeOut) != 0;
    font.lfCharSet = charset_;
    constexpr BYTE kPitches[] = {DEFAULT_PITCH, VARIABLE_PITCH, FIXED_PITCH};
    font.lfPitchAndFamily = kPitches[static_cast<int>(pitch_)];
    font.lfQuality = DEFAULT_QUALITY;
    InstalledFamily(ToWide(name_)).copy(font.lfFaceName, LF_FACESIZE - 1);
    handle_.Reset(CreateFontIndirectW(&font));
  }
  return static_cast<HFONT>(handle_.Get());
}

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TPen::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  Changed();
}

HPEN TPen::Handle() {
  if (!handle_) {
    constexpr int kStyles[] = {PS_SOLID, PS_DOT, PS_NULL};
    handle_.Reset(CreatePen(kStyles[static_cast<int>(style_)], width_, ColorToRGB(color_)));
  }
  return static_cast<HPEN>(handle_.Get());
}

void TBrush::SetColor(TColor color) {
  if (color == color_ && style_ == TBrushStyle::bsSolid) return;
  color_ = color;
  // As everywhere: giving a brush a colour makes it solid.
  style_ = TBrushStyle::bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TBrush::SetPattern(HBITMAP pattern) {
  if (pattern == pattern_) return;
  pattern_ = pattern;
  Changed();
}

HBRUSH TBrush::Handle() {
  if (!handle_) {
    if (pattern_) {
      handle_.Reset(CreatePatternBrush(pattern_));
    } else if (style_ == TBrushStyle::bsClear) {
      LOGBRUSH hollow{BS_HOLLOW, 0, 0};
      handle_.Reset(CreateBrushIndirect(&hollow));
    } else {
      handle_.Reset(CreateSolidBrush(ColorToRGB(color_)));
    }
  }
  return static_cast<HBRUSH>(handle_.Get());
}

}  // namespace quorvel
