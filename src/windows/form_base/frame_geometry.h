// The framed windows' geometry, apart from painting: which part of the frame sizes the window, how large it may
// become, and where it goes when maximized.
#pragma once

#include <optional>

#include "toolkit/control.h"

namespace quorvel::frame_geometry {

// A zone of the frame: the cursor it shows and the size command (SC_SIZE plus the edge) that dragging it sends.
struct TSizeZone {
  TCursor Cursor;
  WPARAM Command;
  friend bool operator==(const TSizeZone&, const TSizeZone&) = default;
};

// The first zone of the frame of a `width` x `height` control that holds the point, within `margin` pixels of an
// edge; none in the middle.
std::optional<TSizeZone> SizingZone(int x, int y, int width, int height, int margin);

inline constexpr int kMinWidth = 300;
inline constexpr int kMinHeight = 200;
// A size raised to the smallest that a framed window may have.
TSize LimitedSize(int width, int height);

// A maximized window fills the work area, at the work area's own origin: a task bar at the top or left keeps its
// place.
TRect MaximizedBounds(const TRect& work_area);

}  // namespace quorvel::frame_geometry
