#include "controls/markup_label.h"

#include <algorithm>

#include "controls/markup.h"

namespace quorvel {
namespace {

UINT AlignmentFlag(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return DT_RIGHT;
    case TAlignment::taCenter:
      return DT_CENTER;
    case TAlignment::taLeftJustify:
      break;
  }
  return DT_LEFT;
}

}  // namespace

void TW7HTMLLabel::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  AdjustBounds();
  if (!AutoSize()) Invalidate();
}

void TW7HTMLLabel::SetBlinking(bool blinking) {
  if (blinking == blinking_) return;
  blinking_ = blinking;
  Invalidate();
}

std::string TW7HTMLLabel::GetLabelText() {
  plain_text_ = StripMarkup(Caption());
  return plain_text_;
}

void TW7HTMLLabel::AdjustBounds() {
  if (spacing_ == 0) {
    TCustomLabel::AdjustBounds();
    return;
  }
  if (Loading() || !AutoSize()) return;
  const std::string plain = GetLabelText();
  SizeToText(spacing_ * static_cast<int>(std::count(plain.begin(), plain.end(), '\r')));
}

void TW7HTMLLabel::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  const TRect client = ClientRect();
  if (!Transparent()) {
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
  }
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  TRect rect = client;
  if (Layout() != TTextLayout::tlTop) {
    TRect measured = client;
    canvas.DrawText(GetLabelText(), measured, TextFlags() | AlignmentFlag(Alignment()) | DT_CALCRECT);
    const int room = Height() - measured.Height();
    rect = rect.Offset(0, Layout() == TTextLayout::tlBottom ? room : room / 2);
  }
  // The renderer starts every line at the rectangle's left edge and wraps by its own rule.
  if (!blinking_) DrawMarkupText(canvas, Caption(), rect, spacing_);
}

}  // namespace quorvel
