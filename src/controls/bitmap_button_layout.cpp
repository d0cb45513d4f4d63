#include "controls/bitmap_button_layout.h"

namespace quorvel {

TBitmapButtonLayout CalcLayout(const TRect& face, TSize glyph, TSize text, TButtonLayout layout, int margin,
                               int spacing) {
  const TSize client{face.Width(), face.Height()};
  TPoint glyph_pos, text_pos;
  const bool across = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
  // Centred on the other axis.
  if (across) {
    glyph_pos.Y = client.Height / 2 - glyph.Height / 2;
    text_pos.Y = client.Height / 2 - text.Height / 2;
  } else {
    glyph_pos.X = client.Width / 2 - glyph.Width / 2;
    text_pos.X = client.Width / 2 - text.Width / 2;
  }
  // Along the layout's axis.
  const int room = across ? client.Width : client.Height;
  const int glyph_size = across ? glyph.Width : glyph.Height;
  const int text_size = across ? text.Width : text.Height;
  if (text.Width == 0 || glyph.Width == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      margin = (room - (glyph_size + text_size)) / 3;
      spacing = margin;
    } else {
      margin = room / 2 - (glyph_size + spacing + text_size) / 2;
    }
  } else if (spacing == -1) {
    spacing = (room - (margin + glyph_size)) / 2 - text_size / 2;
  }
  switch (layout) {
    case TButtonLayout::blGlyphLeft:
      glyph_pos.X = margin;
      text_pos.X = margin + glyph.Width + spacing;
      break;
    case TButtonLayout::blGlyphRight:
      glyph_pos.X = client.Width - margin - glyph.Width;
      text_pos.X = glyph_pos.X - spacing - text.Width;
      break;
    case TButtonLayout::blGlyphTop:
      glyph_pos.Y = margin;
      text_pos.Y = margin + glyph.Height + spacing;
      break;
    case TButtonLayout::blGlyphBottom:
      glyph_pos.Y = client.Height - margin - glyph.Height;
      text_pos.Y = glyph_pos.Y - spacing - text.Height;
      break;
  }
  TBitmapButtonLayout result;
  result.Caption = Bounds(face.Left + text_pos.X, face.Top + text_pos.Y, text.Width, text.Height);
  result.Glyph = face;
  if (glyph.Width > 0 && glyph.Height > 0) {
    result.Glyph = Bounds(face.Left + glyph_pos.X, face.Top + glyph_pos.Y, glyph.Width, glyph.Height);
  }
  return result;
}

}  // namespace quorvel
