// The framed panel: a container with raised or lowered bevels, a border between them, and a caption.
#pragma once

#include "toolkit/win_control.h"

namespace quorvel {

enum class TPanelBevel : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
  QUORVEL_CLASS(TPanel, TCustomControl)

 public:
  explicit TPanel(TComponent* owner);

  TPanelBevel BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TPanelBevel bevel);
  TPanelBevel BevelInner() const { return bevel_inner_; }
  void SetBevelInner(TPanelBevel bevel);
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int width);
  // The band between the two bevels, in the panel's colour.
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  // Whether the caption is drawn; child controls are kept either way.
  bool ShowCaption() const { return show_caption_; }
  void SetShowCaption(bool show);

  void AdjustClientRect(TRect& rect) override;
  // The rectangle inside the frame: the bevels and the border.
  TRect InnerRect() const;

  static std::span<const TPropertyInfo> Properties();

 protected:
  void Paint() override;

 private:
  void FrameChanged();

  TPanelBevel bevel_outer_ = TPanelBevel::bvRaised;
  TPanelBevel bevel_inner_ = TPanelBevel::bvNone;
  int bevel_width_ = 1;
  int border_width_ = 0;
  TAlignment alignment_ = TAlignment::taCenter;
  bool show_caption_ = true;
};

}  // namespace quorvel
