// Colours, the owners of GDI objects, and the font, pen and brush that a canvas draws with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/unique_handle.h"

namespace quorvel {

// $00BBGGRR; a value whose high byte is $FF names the system colour of its low byte.
using TColor = int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
inline constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
inline constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
inline constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
inline constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
inline constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
inline constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
inline constexpr TColor cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;
inline constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
inline constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
inline constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
inline constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;

// A system colour resolved; clNone becomes black, as GDI would draw it.
COLORREF ColorToRGB(TColor color);

using UniqueGdiObject = UniqueHandle<HGDIOBJ, DeleteObject>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteObject>;
using UniqueMemoryDC = UniqueHandle<HDC, DeleteDC>;
using UniqueRegion = UniqueHandle<HRGN, DeleteObject>;

// A window's device context, released with the window it came from.
class WindowDC {
 public:
  explicit WindowDC(HWND window, bool whole_window = false);
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC();
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a device context for the life of the guard.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;
  ~SelectGuard() { SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Saves a device context's state (origin, clipping, objects) and restores it.
class SavedDC {
 public:
  explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  SavedDC(const SavedDC&) = delete;
  SavedDC& operator=(const SavedDC&) = delete;
  ~SavedDC() { RestoreDC(dc_, saved_); }

 private:
  HDC dc_;
  int saved_;
};

// The owners of GDI objects below make their handle when it is first asked for, and drop it at each change; the
// hook `BeforeRelease` lets a canvas take the handle out of its device context before it goes.
class TGdiTool {
 public:
  TGdiTool() = default;
  TGdiTool(const TGdiTool&) = delete;
  TGdiTool& operator=(const TGdiTool&) = delete;
  virtual ~TGdiTool() = default;

  std::function<void()> OnChange;
  std::function<void()> BeforeRelease;

 protected:
  void Changed();
  void DropHandle();

  UniqueGdiObject handle_;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;
// The numbers of the stored forms: 0 default, 1 variable, 2 fixed.
enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
// A GDI character set (GB2312_CHARSET and the others).
using TFontCharset = uint8_t;

class TFont : public TGdiTool {
 public:
  TFont();

  // The family as the system knows it (GBK); one that is not installed is replaced by one that is.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  // In pixels: negative for the character height, positive for the cell height, as GDI takes it.
  int Height() const { return height_; }
  void SetHeight(int height);
  // In points at the screen's resolution.
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  // DEFAULT_CHARSET lets the system pick by the family; another set chooses the glyphs of that script.
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset charset);

  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;
  HFONT Handle();

  // The family that drawing will use for a name: the name itself when installed, else the first installed
  // of the usual Chinese and Latin families.
  static std::wstring InstalledFamily(const std::wstring& name);

 private:
  // Everything but the colour: what the GDI font is made of.
  bool SameFace(const TFont& other) const;

  std::string name_;
  int height_;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
  TFontPitch pitch_ = TFontPitch::fpDefault;
  TFontCharset charset_ = DEFAULT_CHARSET;
};

enum class TPenStyle : uint8_t { psSolid, psDot, psClear };

class TPen : public TGdiTool {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  int Width() const { return width_; }
  void SetWidth(int width);
  HPEN Handle();

 private:
  TColor color_ = clBlack;
  TPenStyle style_ = TPenStyle::psSolid;
  int width_ = 1;
};

enum class TBrushStyle : uint8_t { bsSolid, bsClear };

class TBrush : public TGdiTool {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  // A pattern bitmap (not owned) replaces the solid colour while it is set.
  HBITMAP Pattern() const { return pattern_; }
  void SetPattern(HBITMAP pattern);
  HBRUSH Handle();

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
  HBITMAP pattern_ = nullptr;
};

}  // namespace quorvel
