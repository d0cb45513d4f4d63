// The standard panel: a windowed container that paints its bevels, its colour and a one-line caption.
#pragma once

#include <cstdint>

#include "toolkit/win_control.h"

namespace quorvel {

enum class TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBorderStyle : uint8_t { bsNone, bsSingle };

class TCustomPanel : public TCustomControl {
  QUORVEL_CLASS(TCustomPanel, TCustomControl)

 public:
  explicit TCustomPanel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TBevelCut BevelInner() const { return bevel_inner_; }
  void SetBevelInner(TBevelCut bevel);
  TBevelCut BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TBevelCut bevel);
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  // Every size change repaints the whole panel; without it only what the change uncovers is painted.
  bool FullRepaint() const { return full_repaint_; }
  void SetFullRepaint(bool full) { full_repaint_ = full; }

  // The client area less the border width and the bevels.
  void AdjustClientRect(TRect& rect) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

  static std::span<const TPropertyInfo> Properties();

 private:
  TAlignment alignment_ = TAlignment::taCenter;
  TBevelCut bevel_inner_ = TBevelCut::bvNone;
  TBevelCut bevel_outer_ = TBevelCut::bvRaised;
  int bevel_width_ = 1;
  int border_width_ = 0;
  TBorderStyle border_style_ = TBorderStyle::bsNone;
  bool full_repaint_ = true;
};

class TPanel : public TCustomPanel {
  QUORVEL_CLASS(TPanel, TCustomPanel)

 public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

// The single-line caption format of a panel for its alignment.
UINT PanelTextFormat(TAlignment alignment);

}  // namespace quorvel
