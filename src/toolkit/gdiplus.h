// The system's GDI+ declarations, for the files that draw with it; include after platform/win32.h.
#pragma once

#include <objidl.h>

#include <algorithm>

// GDI+'s headers use the plain min and max, which our build does not define.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
