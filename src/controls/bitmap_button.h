// `TBmpButton`: a focusable push button drawn from a set of bitmaps, one per state, with an optional caption. It
// can size itself to its bitmap or stretch or tile the bitmap over itself, draw a plain, single-line or raised
// border or none, latch down in a group, and change its caption's colour and weight while hovered or pressed.
#pragma once

#include <cstdint>

#include "controls/bitmap_button_layout.h"
#include "controls/button_group.h"
#include "controls/press_tracking.h"
#include "toolkit/bitmap.h"
#include "toolkit/win_control.h"

namespace quorvel {

// The bitmaps of the states, and the colour that none of them draws.
class TButtonBitmaps {
 public:
  TButtonBitmaps();
  TButtonBitmaps(const TButtonBitmaps&) = delete;
  TButtonBitmaps& operator=(const TButtonBitmaps&) = delete;

  TBitmap& Up() { return up_; }
  TBitmap& UpAndFocused() { return up_and_focused_; }
  TBitmap& Disabled() { return disabled_; }
  TBitmap& Down() { return down_; }
  TBitmap& StayDown() { return stay_down_; }
  TBitmap& Hot() { return hot_; }
  // Each copies the given bitmap into the owned one.
  void SetUp(const TBitmap& bitmap) { up_.Assign(bitmap); }
  void SetUpAndFocused(const TBitmap& bitmap) { up_and_focused_.Assign(bitmap); }
  void SetDisabled(const TBitmap& bitmap) { disabled_.Assign(bitmap); }
  void SetDown(const TBitmap& bitmap) { down_.Assign(bitmap); }
  void SetStayDown(const TBitmap& bitmap) { stay_down_.Assign(bitmap); }
  void SetHot(const TBitmap& bitmap) { hot_.Assign(bitmap); }
  TColor TransparentColor() const { return transparent_color_; }
  void SetTransparentColor(TColor color);

  // Raised when any bitmap or the transparent colour changes.
  std::function<void()> OnChange;

 private:
  void Changed();

  TBitmap up_, up_and_focused_, disabled_, down_, stay_down_, hot_;
  TColor transparent_color_ = 0x00008080;  // olive
};

enum class TButtonBorder : uint8_t { bbNone, bbSingle, bbButton, bbCustom };
enum class TBtnSize : uint8_t { bszNeither, bszButtonToBitmap, bszStretchToButton, bszTileToButton };
enum class TButtonStyle : uint8_t { bsAutoDetect, bsWin31, bsNew };
enum class TBmpButtonState : uint8_t { rbsUp, rbsDisabled, rbsDown, rbsStayDown };

class TBmpButton : public TCustomControl {
  QUORVEL_CLASS(TBmpButton, TCustomControl)

 public:
  explicit TBmpButton(TComponent* owner);
  ~TBmpButton() override;

  TButtonBitmaps& Bitmaps() { return bitmaps_; }
  TButtonBorder ButtonBorder() const { return button_border_; }
  virtual void SetButtonBorder(TButtonBorder border);
  TBtnSize ButtonSize() const { return button_size_; }
  virtual void SetButtonSize(TBtnSize size);
  TButtonStyle ButtonStyle() const { return button_style_; }
  virtual void SetButtonStyle(TButtonStyle style);
  int CaptionDownOffset() const { return caption_down_offset_; }
  virtual void SetCaptionDownOffset(int offset);
  TButtonLayout Layout() const { return layout_; }
  virtual void SetLayout(TButtonLayout layout);
  int Margin() const { return margin_; }
  virtual void SetMargin(int margin);
  int Spacing() const { return spacing_; }
  virtual void SetSpacing(int spacing);
  bool ShowFocus() const { return show_focus_; }
  virtual void SetShowFocus(bool show);
  bool ShowDownPattern() const { return show_down_pattern_; }
  virtual void SetShowDownPattern(bool show);
  int GroupIndex() const { return latch_.GroupIndex; }
  virtual void SetGroupIndex(int group);
  bool Down() const { return latch_.Down; }
  virtual void SetDown(bool down);
  bool AllowAllUp() const { return latch_.AllowAllUp; }
  const TGroupLatch& Latch() const { return latch_; }
  virtual void SetAllowAllUp(bool allow);
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result) { modal_result_ = result; }
  TColor HotFontColor() const { return hot_font_color_; }
  void SetHotFontColor(TColor color);
  bool HotFontBold() const { return hot_font_bold_; }
  void SetHotFontBold(bool bold);
  int HotOffset() const { return hot_offset_; }
  void SetHotOffset(int offset);

  TBmpButtonState State() const { return state_; }
  bool MouseInside() const { return mouse_inside_; }

  void Click() override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void Loaded() override;
  void Resize() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  bool DialogChar(wchar_t key) override;

 private:
  bool NewStyle() const;
  void AdjustSizeToBitmap();
  void NotifyGroup();
  void FinishClick(bool inside);
  TBmpButtonState TrackedState(bool over) const;
  TBitmap* ChosenBitmap(TBitmap& embossed);
  void DrawFace(TCanvas& canvas, TRect& rect);
  void DrawBitmap(TCanvas& canvas, TBitmap& bitmap, const TRect& rect);
  void DrawCaption(TCanvas& canvas, TRect text);

  TButtonBitmaps bitmaps_;
  TButtonBorder button_border_ = TButtonBorder::bbNone;
  TBtnSize button_size_ = TBtnSize::bszButtonToBitmap;
  TButtonStyle button_style_ = TButtonStyle::bsAutoDetect;
  int caption_down_offset_ = 1;
  TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
  bool show_focus_ = true;
  bool show_down_pattern_ = true;
  TGroupLatch latch_;
  int modal_result_ = 0;
  TColor hot_font_color_ = clNone;
  bool hot_font_bold_ = false;
  int hot_offset_ = 0;

  TBmpButtonState state_ = TBmpButtonState::rbsUp;
  bool has_focus_ = false;
  bool mouse_inside_ = false;
  TPressTracking press_{*this};
};

// The embossed look of a bitmap: its black pixels in the shadow colour with a white copy one pixel right and down,
// on the button face; every other pixel is gone.
void EmbossBitmap(TBitmap& source, TBitmap& result);

}  // namespace quorvel
