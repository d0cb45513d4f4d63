/*
 * Asks Windows whether visual styles apply and draws single themed parts. A false result leaves
 * the drawing to the caller, as TRadioButton does with its classic glyph.
 */
#include "toolkit/themes.h"

#include <shlwapi.h>
#include <uxtheme.h>

#include "platform/unique_handle.h"

namespace quorvel {
namespace {

using UniqueTheme = UniqueHandle<HTHEME, CloseThemeData>;

int CommonControlsMajorVersion() {
  const HMODULE library = GetModuleHandleW(L"comctl32.dll");
  if (!library) return 0;
  const auto get_version = FindExport<DLLGETVERSIONPROC>(library, "DllGetVersion");
  // A library without this export is older than version 6, so themes count as off.
  if (!get_version) return 4;
  DLLVERSIONINFO info{sizeof(info)};
  return SUCCEEDED(get_version(&info)) ? static_cast<int>(info.dwMajorVersion) : 0;
}

}  // namespace

bool ThemesEnabled() {
  return CommonControlsMajorVersion() >= 6 && IsThemeActive() && IsAppThemed();
}

bool DrawThemedPart(HDC dc, const wchar_t* theme_class, int part, int state, const TRect& rect) {
  // Opened for each call and closed by its owner on either return.
  const UniqueTheme theme(OpenThemeData(nullptr, theme_class));
  if (!theme) return false;
  const RECT r = rect.Win();
  return SUCCEEDED(DrawThemeBackground(theme.Get(), dc, part, state, &r, nullptr));
}

}  // namespace quorvel
