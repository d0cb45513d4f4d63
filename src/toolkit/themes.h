// The system's visual styles: whether they count as on, and drawing their parts.
#pragma once

#include "toolkit/canvas.h"

namespace quorvel {

// On only when the process uses version 6 of the common controls and a visual style is active.
bool ThemesEnabled();

// Draws a part of a themed class ("SPIN", "COMBOBOX", "SCROLLBAR", "BUTTON"); false when it could not.
bool DrawThemedPart(HDC dc, const wchar_t* theme_class, int part, int state, const TRect& rect);

}  // namespace quorvel
