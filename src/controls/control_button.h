// The small button that sits inside other controls: a glyph, four arrows or a drop-down arrow, flat or framed,
// themed when visual styles are on, with optional auto-repeat while it is held. It has no window of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/press_tracking.h"
#include "platform/timer.h"
#include "toolkit/bitmap.h"
#include "toolkit/control.h"

namespace quorvel {

enum class TW7ControlButtonStyle : uint8_t { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };

class TW7ControlButton : public TGraphicControl {
  QUORVEL_CLASS(TW7ControlButton, TGraphicControl)

 public:
  explicit TW7ControlButton(TComponent* owner);

  TW7ControlButtonStyle Style() const { return style_; }
  virtual void SetStyle(TW7ControlButtonStyle style);
  bool Flat() const { return flat_; }
  virtual void SetFlat(bool flat);
  TColor FrameColor() const { return frame_color_; }
  void SetFrameColor(TColor color);
  // A strip of square cells: the normal image, then the disabled one.
  TBitmap& Glyph() { return glyph_; }
  virtual void SetGlyph(const TBitmap& glyph) { glyph_.Assign(glyph); }
  int NumGlyphs() const { return num_glyphs_; }
  virtual void SetNumGlyphs(int count);
  bool RepeatClicks() const { return repeat_clicks_; }
  void SetRepeatClicks(bool repeat) { repeat_clicks_ = repeat; }
  uint16_t InitialDelay() const { return initial_delay_; }
  void SetInitialDelay(uint16_t ms) { initial_delay_ = ms; }
  uint16_t Delay() const { return delay_; }
  void SetDelay(uint16_t ms) { delay_ = ms; }

  bool Down() const { return down_; }
  bool MouseInside() const { return mouse_inside_; }
  virtual TSize GetGlyphSize() const;
  void Click() override { TGraphicControl::Click(); }

 protected:
  void Paint() override;
  virtual void DrawArrowFace(TRect rect);
  virtual void DrawDropDownFace(TRect rect);
  virtual void DrawGlyph(const TRect& rect);
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;

 private:
  void GlyphChanged();
  void RepeatTimerTick();
  void UpdateHotState();
  bool Hot() const;
  void DrawFace(TRect rect, bool drop_down);

  TW7ControlButtonStyle style_ = TW7ControlButtonStyle::cbsNone;
  bool flat_ = false;
  TColor frame_color_ = clBtnShadow;
  TBitmap glyph_;
  int num_glyphs_ = 1;
  bool repeat_clicks_ = false;
  uint16_t initial_delay_ = 400;
  uint16_t delay_ = 100;
  bool down_ = false;
  bool mouse_inside_ = false;
  TPressTracking press_{*this};
  std::unique_ptr<Timer> repeat_timer_;
};

}  // namespace quorvel
