/*
 * Paints a label's text three times at shifted positions to make it look raised, and repaints only
 * when an edge colour really changes.
 */
#include "windows/speed_test/raised_label.h"

namespace quorvel {

void TRaisedLabel::SetHighlightColor(TColor color) {
  if (highlight_ == color) return;
  highlight_ = color;
  Invalidate();
}

void TRaisedLabel::SetShadowColor(TColor color) {
  if (shadow_ == color) return;
  shadow_ = color;
  Invalidate();
}

void TRaisedLabel::DoDrawText(TRect& rect, UINT flags) {
  // Measuring, and a disabled label's engraved look, are the plain label's.
  if ((flags & DT_CALCRECT) || !Enabled()) {
    TLabel::DoDrawText(rect, flags);
    return;
  }
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  const std::string text = GetLabelText();
  struct Layer {
    int Offset;
    TColor Color;
  };
  // The order matters: the unshifted text is painted last, so it covers whatever parts of the two
  // copies lie under it.
  for (const Layer layer : {Layer{-1, highlight_}, Layer{1, shadow_}, Layer{0, Font().Color()}}) {
    TRect moved = rect.Offset(layer.Offset, layer.Offset);
    canvas.Font().SetColor(layer.Color);
    canvas.DrawText(text, moved, flags);
  }
}

}  // namespace quorvel
