#include "controls/container.h"

namespace quorvel {

std::span<const TPropertyInfo> TW7Container::Properties() {
  static const TPropertyInfo properties[] = {
      MakeProperty<TControl, TColor>("Color", TPropertyInfo::Kind::kInteger, &TControl::Color, &TControl::SetColor),
  };
  return properties;
}

TW7Container::TW7Container(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks |
                  csReplicatable);
  SetBounds(Left(), Top(), 250, 150);
  SetColor(clWindow);
  SetParentColor(true);
  picture_.OnChange = [this] { Invalidate(); };
}

void TW7Container::SetFrameWidth(int width) {
  if (width == frame_width_) return;
  frame_width_ = width;
  Realign();
  Invalidate();
}

void TW7Container::SetFrameSides(TSides sides) {
  if (sides == frame_sides_) return;
  frame_sides_ = sides;
  Realign();
  Invalidate();
}

void TW7Container::AdjustClientRect(TRect& rect) {
  rect = ClientRect();
  if (frame_sides_ & sdLeft) rect.Left += frame_width_;
  if (frame_sides_ & sdRight) rect.Right -= frame_width_;
  if (frame_sides_ & sdTop) rect.Top += frame_width_;
  if (frame_sides_ & sdBottom) rect.Bottom -= frame_width_;
}

void TW7Container::Paint() {
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Brush().SetStyle(TBrushStyle::bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(client);
  if (TGraphic* graphic = picture_.Graphic(); graphic && !graphic->Empty()) canvas.StretchDraw(client, *graphic);
  Notify(OnPaint, *this);
}

void TW7Container::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;
    return;
  }
  TCustomControl::WndProc(message);
}

}  // namespace quorvel
