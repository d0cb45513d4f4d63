/*
 * Turns a mouse drag on the bar into a new size for the control beside it. MouseDown finds that
 * neighbour and records its size and the pointer's position; MouseMove works out each size from
 * those starting values, so rounding or clamping does not add up. A drag ends in StopDragging,
 * whether by MouseUp or by a MouseMove that finds it over. The dragged pointer and its guard are
 * set and cleared together.
 */
#include "toolkit/splitter.h"

#include "toolkit/win_control.h"

namespace quorvel {

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(TAlign::alLeft);
  SetCursor(crSizeWE);
  SetParentColor(true);
}

void TSplitter::SetBounds(int left, int top, int width, int height) {
  TGraphicControl::SetBounds(left, top, width, height);
  SetCursor(Vertical() ? crSizeNS : crSizeWE);
}

TControl* TSplitter::Neighbour() const {
  const TWinControl* parent = Parent();
  if (!parent || Align() == TAlign::alNone || Align() == TAlign::alClient) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    if (control == this || !control->Visible() || control->Align() != Align()) continue;
    bool touches = false;
    // At the left or top the neighbour lies before the bar: one at 0 with width 100 touches a bar
    // at 100. At the right or bottom it lies after the bar.
    switch (Align()) {
      case TAlign::alTop:
        touches = control->Top() + control->Height() == Top();
        break;
      case TAlign::alBottom:
        touches = control->Top() == Top() + Height();
        break;
      case TAlign::alLeft:
        touches = control->Left() + control->Width() == Left();
        break;
      case TAlign::alRight:
        touches = control->Left() == Left() + Width();
        break;
      default:
        break;
    }
    if (touches) return control;
  }
  return nullptr;
}

// Needs a parent, which it dereferences unchecked.
int TSplitter::MaxSize() const {
  const TWinControl& parent = *Parent();
  TRect client = parent.ClientRect();
  const_cast<TWinControl&>(parent).AdjustClientRect(client);
  int size = (Vertical() ? client.Height() : client.Width()) - min_size_;
  for (int i = 0; i < parent.ControlCount(); ++i) {
    const TControl& control = *parent.Controls(i);
    // The dragged control is left out because its size is the one sought. In a client area 400
    // wide with this 3-pixel bar and a minimum of 30, it may reach 400 - 30 - 3 = 367.
    if (&control == dragged_ || !control.Visible()) continue;
    const bool along = Vertical() ? control.Align() == TAlign::alTop || control.Align() == TAlign::alBottom
                                  : control.Align() == TAlign::alLeft || control.Align() == TAlign::alRight;
    if (along) size -= SizeOf(control);
  }
  // This floor also keeps the upper bound of the clamp in MouseMove from falling below its lower
  // one, which std::clamp requires.
  return std::max(size, min_size_);
}

void TSplitter::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || dragged_) return;
  TControl* neighbour = Neighbour();
  if (!neighbour) return;
  dragged_ = neighbour;
  // MouseMove asks this guard before it touches the neighbour, which may be destroyed during the
  // drag.
  dragged_alive_.emplace(*neighbour);
  start_size_ = SizeOf(*neighbour);
  // The bar moves along with the drag, so x and y alone would shift under the pointer; adding the
  // bar's position cancels that.
  start_position_ = Vertical() ? Top() + y : Left() + x;
  moved_ = false;
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragged_) return;
  // The button came up where this control did not see it, or the neighbour went: the drag is over.
  if (!(shift & ssLeft) || !*dragged_alive_ || dragged_->Parent() != Parent()) {
    StopDragging();
    return;
  }
  const int position = Vertical() ? Top() + y : Left() + x;
  const bool grows_forward = Align() == TAlign::alTop || Align() == TAlign::alLeft;
  // At the right or bottom, moving back enlarges the neighbour: from 300 to 280 gives +20.
  const int delta = grows_forward ? position - start_position_ : start_position_ - position;
  // A neighbour that starts below the minimum, say 10 against 30, keeps 10 as its lower bound and
  // so does not jump on the first move.
  const int size = std::clamp(start_size_ + delta, std::min(min_size_, start_size_), MaxSize());
  if (size == SizeOf(*dragged_)) return;
  if (Vertical()) {
    dragged_->SetHeight(size);
  } else {
    dragged_->SetWidth(size);
  }
  moved_ = true;
  // The panes follow the bar at once.
  if (Parent()) Parent()->Update();
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button == TMouseButton::mbLeft) StopDragging();
}

void TSplitter::StopDragging() {
  if (!dragged_) return;
  // Cleared before the event, so that its handler finds the drag finished.
  dragged_ = nullptr;
  dragged_alive_.reset();
  if (moved_) {
    moved_ = false;
    Notify(OnMoved, *this);
  }
}

}  // namespace quorvel
