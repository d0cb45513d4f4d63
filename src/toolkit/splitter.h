// The splitter: a bar aligned between two neighbours. Dragging it resizes the neighbour on its side, the one
// aligned the same way whose edge it touches, live, while the neighbour and the room left beyond the bar keep at
// least the minimum size. Its thickness is its width or height across the axis, so set it after the alignment.
#pragma once

#include <algorithm>
#include <optional>

#include "toolkit/control.h"

namespace quorvel {

class TSplitter : public TGraphicControl {
  QUORVEL_CLASS(TSplitter, TGraphicControl)

 public:
  explicit TSplitter(TComponent* owner);

  // The least size of the neighbour, and of the room that stays for the controls beyond the bar.
  int MinSize() const { return min_size_; }
  void SetMinSize(int size) { min_size_ = std::max(1, size); }
  // The control that a drag resizes: visible, aligned as the bar is, with its edge against the bar's; or null.
  TControl* Neighbour() const;

  // The cursor follows the alignment: up and down for a bar at the top or the bottom, else left and right.
  void SetBounds(int left, int top, int width, int height) override;

  // After a drag that resized the neighbour.
  TNotifyEvent OnMoved;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  bool Vertical() const { return Align() == TAlign::alTop || Align() == TAlign::alBottom; }
  int SizeOf(const TControl& control) const { return Vertical() ? control.Height() : control.Width(); }
  // The largest size the neighbour can take: what the parent's client area holds less everything else aligned
  // along the same axis and the minimum room beyond the bar.
  int MaxSize() const;
  void StopDragging();

  int min_size_ = 30;
  TControl* dragged_ = nullptr;
  std::optional<TAliveGuard> dragged_alive_;
  int start_size_ = 0;
  // Where the drag started, in the parent's client coordinates along the bar's axis.
  int start_position_ = 0;
  bool moved_ = false;
};

}  // namespace quorvel
