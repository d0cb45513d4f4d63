/*
 * Pure arithmetic on points and sizes, with no window handle and no state, so the base form can
 * ask it anew whenever the mouse moves or the window is resized or maximized.
 */
#include "windows/form_base/frame_geometry.h"

#include <algorithm>

namespace quorvel::frame_geometry {

// With a width of 465 and a margin of 10, x up to 10 is left and x from 455 on is right. In a
// control narrower than two margins a point can be both, and then the order of the table decides.
std::optional<TSizeZone> SizingZone(int x, int y, int w, int h, int m) {
  const bool left = x <= m;
  const bool right = x >= w - m;
  const bool top = y <= m;
  const bool bottom = y >= h - m;
  const bool middle_x = m < x && x < w - m;
  const bool middle_y = m < y && y < h - m;
  // In this order: the first that holds wins.
  const struct {
    bool holds;
    TSizeZone zone;
  } zones[] = {
      {left && middle_y, {crSizeWE, 0xF001}}, {right && middle_y, {crSizeWE, 0xF002}},
      {middle_x && top, {crSizeNS, 0xF003}},  {left && top, {crSizeNWSE, 0xF004}},
      {right && top, {crSizeNESW, 0xF005}},   {middle_x && bottom, {crSizeNS, 0xF006}},
      {left && bottom, {crSizeNESW, 0xF007}}, {right && bottom, {crSizeNWSE, 0xF008}},
  };
  for (const auto& candidate : zones) {
    if (candidate.holds) return candidate.zone;
  }
  return std::nullopt;
}

TSize LimitedSize(int width, int height) {
  return {std::max(width, kMinWidth), std::max(height, kMinHeight)};
}

TRect MaximizedBounds(const TRect& work_area) {
  return work_area;
}

}  // namespace quorvel::frame_geometry
