// The library's panels. `TW7CustomPanel` paints like the standard panel until it is made flat or given a gradient;
// then it paints itself off-screen: a solid or gradient background, border lines on chosen sides, corners rounded
// by a few pixels, and a one-line caption. `TW7Panel` is the form that windows place.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "controls/drawing.h"
#include "controls/gradient.h"
#include "toolkit/panel.h"

namespace quorvel {

enum TRoundStyle : uint8_t { rtTop = 1, rtBottom = 2 };
using TRoundStyles = uint8_t;

enum class TVisualStyle : uint8_t { vsClassic, vsGradient };

// What the flat and gradient panels draw, from sizes alone.
namespace panel_geometry {

// `rect` less the border width (when asked) and one pixel on each side that carries a border line.
TRect InnerRect(TRect rect, int border_width, bool include_border_width, TSides sides);
// Where children are aligned, given the standard panel's rectangle for them.
TRect ChildArea(const TRect& standard, TSides sides, TRoundStyles round);

struct TCornerPixels {
  TPoint Border;                  // in the border colour
  std::array<TPoint, 3> Outside;  // in the parent's colour
};
// The corners that are rounded, for the image rectangle `rect`.
std::vector<TCornerPixels> RoundedCorners(const TRect& rect, TSides sides, TRoundStyles round);

}  // namespace panel_geometry

class TW7CustomPanel : public TCustomPanel {
  QUORVEL_CLASS(TW7CustomPanel, TCustomPanel)

 public:
  explicit TW7CustomPanel(TComponent* owner);

  TColor BorderColor() const { return border_color_; }
  void SetBorderColor(TColor color);
  TSides BorderSides() const { return border_sides_; }
  virtual void SetBorderSides(TSides sides);
  bool Flated() const { return flated_; }
  void SetFlated(bool flated);
  TRoundStyles RoundStyle() const { return round_style_; }
  void SetRoundStyle(TRoundStyles style);
  TVisualStyle VisualStyle() const { return visual_style_; }
  void SetVisualStyle(TVisualStyle style);
  TColor GradientColorStart() const { return gradient_start_; }
  void SetGradientColorStart(TColor color);
  TColor GradientColorStop() const { return gradient_stop_; }
  void SetGradientColorStop(TColor color);
  TGradientDirection GradientDirection() const { return gradient_direction_; }
  void SetGradientDirection(TGradientDirection direction);
  // A left-aligned caption starts no nearer the left edge than this, in pixels, so that a picture standing there
  // stays clear; its leading blanks still count from the edge.
  int CaptionIndent() const { return caption_indent_; }
  void SetCaptionIndent(int pixels);

  virtual void AdjustInnerRect(TRect& rect, bool include_border_width);
  void AdjustClientRect(TRect& rect) override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  bool PaintsItself() const { return flated_ || visual_style_ == TVisualStyle::vsGradient; }
  void GradientChanged();
  void PositionChanged(int width, int height);

  TColor border_color_ = 0x00C68A52;
  TSides border_sides_ = kAllSides;
  bool flated_ = false;
  TRoundStyles round_style_ = 0;
  TVisualStyle visual_style_ = TVisualStyle::vsClassic;
  TColor gradient_start_ = 0x00FFFFFF;
  TColor gradient_stop_ = 0x00FFE3BD;
  TGradientDirection gradient_direction_ = TGradientDirection::gdHorizontalEnd;
  int caption_indent_ = 0;
  // The size the window had at the last position change: the strips of a partial repaint are measured on it.
  int known_width_ = -1;
  int known_height_ = -1;
};

class TW7Panel : public TW7CustomPanel {
  QUORVEL_CLASS(TW7Panel, TW7CustomPanel)

 public:
  explicit TW7Panel(TComponent* owner) : TW7CustomPanel(owner) {}
};

}  // namespace quorvel
