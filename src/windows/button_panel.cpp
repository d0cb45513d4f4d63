#include "windows/button_panel.h"

namespace quorvel {

TW7Panel& MakeButtonPanel(TComponent& owner, TWinControl& parent, int width) {
  auto& strip = Make<TW7Panel>(owner);
  strip.SetName("UiPanel1");
  strip.SetParent(&parent);
  strip.SetBounds(0, 0, width, 37);
  strip.SetAlign(TAlign::alBottom);
  strip.SetFlated(true);
  strip.SetBorderSides(sdTop);
  strip.SetBorderColor(0xC8C8C8);
  strip.SetBevelOuter(TBevelCut::bvNone);
  strip.SetColor(clWhite);
  strip.SetCaption("");
  return strip;
}

TW7BitBtn& MakeStripButton(TComponent& owner, TW7Panel& strip, const char* name, const char* caption, int left, int top,
                           int width) {
  auto& button = Make<TW7BitBtn>(owner);
  button.SetName(name);
  button.SetParent(&strip);
  button.SetBounds(left, top, width, 25);
  button.SetAnchors(akTop | akRight);
  button.SetCaption(caption);
  return button;
}

}  // namespace quorvel
