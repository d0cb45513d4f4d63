#include "toolkit/group_box.h"

#include <algorithm>

#include "toolkit/bitmap.h"

namespace quorvel {

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque);
  SetBounds(0, 0, 185, 105);
  SetParentColor(true);
}

void TGroupBox::SetFrameColor(TColor color) {
  if (color == frame_color_) return;
  frame_color_ = color;
  Invalidate();
}

void TGroupBox::SetEnabled(bool enabled) {
  TCustomControl::SetEnabled(enabled);
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(enabled);
  Invalidate();
}

int TGroupBox::CaptionHeight() {
  const HDC screen = GetDC(nullptr);
  TEXTMETRICW metrics{};
  {
    const SelectGuard select(screen, Font().Handle());
    GetTextMetricsW(screen, &metrics);
  }
  ReleaseDC(nullptr, screen);
  return metrics.tmHeight;
}

void TGroupBox::AdjustClientRect(TRect& rect) {
  rect = {rect.Left + 2, rect.Top + CaptionHeight() + 2, rect.Right - 2, rect.Bottom - 2};
  rect.Right = std::max(rect.Left, rect.Right);
  rect.Bottom = std::max(rect.Top, rect.Bottom);
}

void TGroupBox::WndProc(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED || message.Msg == CM_PARENTFONTCHANGED) {
    TCustomControl::WndProc(message);
    Invalidate();
    Realign();
    return;
  }
  TCustomControl::WndProc(message);
}

void TGroupBox::Paint() {
  const TRect client = ClientRect();
  TBitmap buffer(client.Width(), client.Height(), TPixelFormat::pf24bit);
  TCanvas& out = buffer.Canvas();
  out.Font().Assign(Font());
  out.Brush().SetColor(Color());
  out.FillRect(client);
  const int text_height = CaptionHeight();
  // The line runs through the middle of the caption, which covers it.
  const TRect frame{0, text_height / 2, client.Right, client.Bottom};
  out.Brush().SetColor(frame_color_);
  out.FrameRect(frame);
  if (!Caption().empty()) {
    TRect text{8, 0, client.Right - 8, text_height};
    TRect measured = text;
    out.DrawText(Caption(), measured, DT_SINGLELINE | DT_CALCRECT);
    out.Brush().SetColor(Color());
    out.FillRect({measured.Left - 2, 0, std::min(measured.Right + 2, text.Right), text_height});
    out.Brush().SetStyle(TBrushStyle::bsClear);
    if (!Enabled()) out.Font().SetColor(clGrayText);
    out.DrawText(Caption(), text, DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  Canvas().CopyRect(client, out, client);
}

}  // namespace quorvel
