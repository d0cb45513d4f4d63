/*
 * Implements a push button that paints itself with a gradient, a one-pixel frame and a caption,
 * and turns mouse, Space, accelerator, Enter and Escape input into clicks. Input handlers change a
 * few flags (pressed look, hot, active default) and ask for a repaint; Paint then reads those
 * flags. Calls that can run outside code may destroy the button, so handlers that go on using it
 * afterwards check a TAliveGuard first.
 */
#include "controls/push_button.h"

#include <cwctype>

#include "controls/gradient.h"

namespace quorvel {

std::span<const TPropertyInfo> TW7Button::Properties() {
  using K = TPropertyInfo::Kind;
  using B = TW7CustomButton;
  // Built on the first call and kept for the life of the program, so the returned span stays
  // valid.
  static const TPropertyInfo properties[] = {
      MakeProperty<TControl, TColor>("Color", K::kInteger, &TControl::Color, &TControl::SetColor),
      MakeProperty<B, TColor>("FlatButtonColor", K::kInteger, &B::FlatButtonColor, &B::SetFlatButtonColor),
      MakeProperty<B, TColor>("FrameColor", K::kInteger, &B::FrameColor, &B::SetFrameColor),
      MakeProperty<B, TColor>("FrameHotColor", K::kInteger, &B::FrameHotColor, &B::SetFrameHotColor),
      MakeProperty<B, bool>("FrameHotTrack", K::kBoolean, &B::FrameHotTrack, &B::SetFrameHotTrack),
      MakeProperty<B, bool>("Transparent", K::kBoolean, &B::Transparent, &B::SetTransparent),
  };
  return properties;
}

TW7CustomButton::TW7CustomButton(TComponent* owner) : TCustomControl(owner) {
  SetColor(0xFFFFFF);
  SetTabStop(true);
  SetControlStyle(csCaptureMouse | csSetCaption | csOpaque | csDoubleClicks | csReplicatable | csReflector);
  SetBounds(0, 0, 80, 25);
}

TW7CustomButton::~TW7CustomButton() {
  // Pairs with RegisterControl in SetFrameController, so the controller is told before the button
  // is gone.
  if (frame_controller_) frame_controller_->UnregisterControl(this);
}

void TW7CustomButton::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

// WndProc works out active_default_ on CM_FOCUSCHANGED, so the form is sent that message with its
// active control. Without a window nothing is sent, and CreateWnd copies the value later.
void TW7CustomButton::SetDefault(bool value) {
  default_ = value;
  TForm* form = GetParentForm(this);
  if (HandleAllocated() && form) {
    // The cast to TControl* comes first because WndProc reads LParam back as that type; another
    // pointer type could carry a different address.
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(form->ActiveControl())));
  }
}

void TW7CustomButton::SetFlatButtonColor(TColor color) {
  if (color == flat_button_color_) return;
  flat_button_color_ = color;
  Invalidate();
}

void TW7CustomButton::SetFrameColor(TColor color) {
  if (color == frame_color_) return;
  frame_color_ = color;
  Invalidate();
}

void TW7CustomButton::SetFrameHotColor(TColor color) {
  if (color == frame_hot_color_) return;
  frame_hot_color_ = color;
  Invalidate();
}

void TW7CustomButton::SetFrameHotTrack(bool track) {
  if (track == frame_hot_track_) return;
  frame_hot_track_ = track;
  Invalidate();
}

// Detaches from the old controller completely before the new one is stored. Null only detaches,
// and passing the current controller registers the button again.
void TW7CustomButton::SetFrameController(TW7FrameController* controller) {
  if (frame_controller_) {
    frame_controller_->UnregisterControl(this);
    RemoveFreeNotification(frame_controller_);
  }
  frame_controller_ = controller;
  if (controller) {
    controller->RegisterControl(this);
    FreeNotification(controller);
  }
}

void TW7CustomButton::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // The controller is being destroyed, so the pointer is just dropped; otherwise the destructor
  // would call into a dead object.
  if (operation == TOperation::opRemove && component == frame_controller_) frame_controller_ = nullptr;
}

void TW7CustomButton::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  // csOpaque has to stay the opposite of transparent_, and the other style bits are kept.
  SetControlStyle(transparent ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  Invalidate();
}

void TW7CustomButton::SetRoundStyle(bool round) {
  if (round == round_style_) return;
  round_style_ = round;
  RequestAlign();
  Invalidate();
}

void TW7CustomButton::SetPressedLook(bool pressed) {
  // MouseMove calls this for every move of a held press, so only crossing the button's edge
  // repaints.
  if (pressed == pressed_look_) return;
  pressed_look_ = pressed;
  Repaint();
}

// Only stores the flag; the repaint comes from WndProc, and only with frame_hot_track_ on.
void TW7CustomButton::SetHot(bool hot) {
  hot_ = hot;
}

void TW7CustomButton::Click() {
  // Set before the inherited Click, so whatever that runs can still replace the result.
  if (TForm* form = GetParentForm(this)) form->SetModalResult(modal_result_);
  TCustomControl::Click();
}

void TW7CustomButton::CreateWnd() {
  TCustomControl::CreateWnd();
  active_default_ = default_;
}

void TW7CustomButton::MouseEnter() {
  SetHot(true);
  TCustomControl::MouseEnter();
}

void TW7CustomButton::MouseLeave() {
  // A focused button stays hot when the pointer leaves.
  SetHot(Focused());
  TCustomControl::MouseLeave();
}

void TW7CustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseDown(button, shift, x, y);
  if (!alive || button != TMouseButton::mbLeft || !Enabled()) return;
  if (CanFocus()) SetFocus();
  // SetFocus can run handlers that destroy the button or move the focus on; a press starts only if
  // the focus really arrived.
  if (!alive || !Focused()) return;
  SetPressedLook(true);
  press_.Start();
}

void TW7CustomButton::MouseMove(TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseMove(shift, x, y);
  if (!alive) return;
  // Leaving the button lifts the look but keeps the press, so coming back pushes it in again.
  if (const std::optional<bool> over = press_.Moved(x, y)) SetPressedLook(*over);
}

void TW7CustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const TAliveGuard alive(*this);
  TCustomControl::MouseUp(button, shift, x, y);
  if (!alive) return;
  const std::optional<bool> over = press_.Released(x, y);
  if (!over) return;
  // Written directly instead of through SetPressedLook, so the repaint waits until the click is
  // done. Releasing outside also repaints, but does not click.
  pressed_look_ = false;
  if (*over) PerformClick();
  if (alive) Repaint();
}

void TW7CustomButton::KeyDown(WORD& key, TShiftState shift) {
  // Auto-repeat sends this again while Space is held; SetPressedLook then finds no change and does
  // not repaint.
  if (key == VK_SPACE && !(shift & ssAlt)) {
    space_down_ = true;
    SetPressedLook(true);
  }
  TCustomControl::KeyDown(key, shift);
}

void TW7CustomButton::KeyUp(WORD& key, TShiftState shift) {
  const TAliveGuard alive(*this);
  if (key == VK_SPACE) {
    pressed_look_ = false;
    // A Space pressed while another control had the focus does not click here. The flag is cleared
    // before PerformClick, so a key-up handled during the click cannot click twice.
    if (space_down_) {
      space_down_ = false;
      PerformClick();
      if (!alive) return;
    }
    Repaint();
  }
  TCustomControl::KeyUp(key, shift);
}

bool TW7CustomButton::DialogChar(wchar_t key) {
  const wchar_t accelerator = AcceleratorOf(Caption());
  // Case is ignored, so 's' matches the accelerator 'S'; zero means the caption has none.
  if (accelerator && std::towupper(accelerator) == std::towupper(key) && CanFocus()) {
    Click();
    return true;
  }
  return TCustomControl::DialogChar(key);
}

bool TW7CustomButton::DialogKey(WORD key, TShiftState shift) {
  // Enter follows active_default_, not default_, so a focused button takes it over from the form's
  // default one. Shift, Ctrl or Alt leaves the key to the base class.
  const bool wanted = (key == VK_RETURN && active_default_) || (key == VK_ESCAPE && cancel_);
  if (wanted && !(shift & (ssShift | ssCtrl | ssAlt)) && CanFocus()) {
    Click();
    return true;
  }
  return TCustomControl::DialogKey(key, shift);
}

void TW7CustomButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      const TAliveGuard alive(*this);
      TCustomControl::WndProc(message);
      if (alive && frame_hot_track_) Invalidate();
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const TAliveGuard alive(*this);
      TCustomControl::WndProc(message);
      if (!alive) return;
      // Keyboard focus lights the frame like hovering does, wherever the pointer is.
      hot_ = message.Msg == WM_SETFOCUS;
      Repaint();
      return;
    }
    case CM_FOCUSCHANGED: {
      const auto* focused = reinterpret_cast<const TControl*>(message.LParam);
      const bool is_button = focused && (focused->Is<TW7Button>() || focused->InheritsFrom("TButton"));
      // While some button has the focus, only that one is the active default; otherwise default_
      // decides. If OK is the default and Cancel gets the focus, Enter clicks Cancel; once an edit
      // field is focused, OK is active again.
      const bool active = is_button ? focused == this : default_;
      if (active != active_default_) {
        active_default_ = active;
        Invalidate();
      }
      TCustomControl::WndProc(message);
      return;
    }
    case WM_ERASEBKGND:
      if (transparent_) DrawParentBackground(*this, reinterpret_cast<HDC>(message.WParam), true);
      // A nonzero result tells Windows the background is done, which avoids a flash before Paint
      // covers the whole client area.
      message.Result = 1;
      return;
    case WM_SIZE:
      TCustomControl::WndProc(message);
      Invalidate();
      return;
  }
  TCustomControl::WndProc(message);
}

void TW7CustomButton::Paint() {
  // Drawn off screen and copied in one step, so no half-drawn button shows. The order matters: the
  // frame and caption go over the gradient.
  TBitmap image(Width(), Height());
  TCanvas& canvas = image.Canvas();
  DrawBackground(canvas);
  DrawButtonFrame(canvas);
  DrawCaption(canvas);
  BitBlt(Canvas().Handle(), 0, 0, Width(), Height(), canvas.Handle(), 0, 0, SRCCOPY);
}

void TW7CustomButton::DrawBackground(TCanvas& canvas) {
  const TRect client = ClientRect();
  if (transparent_) {
    DrawParentBackground(*this, canvas, false);
  } else if (round_style_) {
    // The cut-off corners show the parent's colour.
    canvas.Brush().SetColor(GetParentColor(*this, Color()));
    canvas.FillRect(client);
  }
  // Runs in each mode but leaves the outermost ring of pixels to the frame. In an 80 x 25 button
  // the rectangle is 1, 1, 79, 24.
  FillGradient(canvas, client.Inflated(-1, -1), TGradientDirection::gdHorizontalEnd, Color(), flat_button_color_);
}

void TW7CustomButton::DrawButtonFrame(TCanvas& canvas) {
  const auto [left, top, right, bottom] = ClientRect();
  const TColor frame = frame_hot_track_ && hot_ ? frame_hot_color_ : frame_color_;
  canvas.Pen().SetColor(frame);
  canvas.Pen().SetStyle(TPenStyle::psSolid);
  if (!round_style_) {
    DrawRectLines(canvas, ClientRect(), frame);
    return;
  }
  // LineTo leaves out its end point, so the four lines stop short of the corner pixels, where the
  // background stays visible.
  canvas.MoveTo(left, top + 1), canvas.LineTo(left, bottom - 1);
  canvas.MoveTo(left + 1, top), canvas.LineTo(right - 1, top);
  canvas.MoveTo(right - 1, top + 1), canvas.LineTo(right - 1, bottom - 1);
  canvas.MoveTo(left + 1, bottom - 1), canvas.LineTo(right - 1, bottom - 1);
  const TRgb rgb = SplitColor(frame);
  // The cap keeps a channel inside its byte: 240 becomes 255, not 260, which would spill into the
  // next colour.
  const auto lighter = [](int channel) { return std::min(channel + 20, 255); };
  const TColor corner = lighter(rgb.R) | lighter(rgb.G) << 8 | lighter(rgb.B) << 16;
  for (const TPoint& p : {TPoint{left + 1, top + 1}, TPoint{right - 2, top + 1}, TPoint{left + 1, bottom - 2},
                          TPoint{right - 2, bottom - 2}}) {
    canvas.SetPixel(p.X, p.Y, corner);
  }
}

// For 80 x 25 this gives 1, 2, 79, 24, and 2, 3, 80, 25 while pressed, so the text moves with the
// push.
TRect TW7CustomButton::GetCaptionRect() {
  TRect rect = ClientRect().Inflated(-1, -1);
  rect.Top += 1;
  return pressed_look_ ? rect.Offset(1, 1) : rect;
}

void TW7CustomButton::DrawCaptionText(TCanvas& canvas, TRect rect) {
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  // Indexed by the value of alignment_, so the order must match TAlignment: 0 left, 1 right, 2
  // centre. DT_VCENTER works only together with DT_SINGLELINE.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const UINT format = DT_SINGLELINE | DT_VCENTER | kAlign[static_cast<int>(alignment_)];
  const std::string caption = Caption();
  if (Enabled()) {
    canvas.DrawText(caption, rect, format);
    return;
  }
  canvas.DrawEngravedText(caption, rect, format, clWhite, frame_color_);
}

void TW7CustomButton::DrawCaption(TCanvas& canvas) {
  DrawCaptionText(canvas, GetCaptionRect());
}

}  // namespace quorvel
