// The flat push button: painted off-screen with a vertical gradient and a one-pixel frame with rounded corners,
// a hot frame colour, an optional transparent background, and the dialog behaviour of a standard button (Default,
// Cancel, ModalResult, the accelerator character, the Space key).
#pragma once

#include "controls/frame_controller.h"
#include "controls/press_tracking.h"
#include "toolkit/accelerator.h"
#include "toolkit/form.h"

namespace quorvel {

class TW7CustomButton : public TCustomControl {
  QUORVEL_CLASS(TW7CustomButton, TCustomControl)

 public:
  explicit TW7CustomButton(TComponent* owner);
  ~TW7CustomButton() override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool cancel) { cancel_ = cancel; }
  bool Default() const { return default_; }
  void SetDefault(bool value);
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result) { modal_result_ = result; }
  TColor FlatButtonColor() const { return flat_button_color_; }
  void SetFlatButtonColor(TColor color);
  TColor FrameColor() const { return frame_color_; }
  void SetFrameColor(TColor color);
  TColor FrameHotColor() const { return frame_hot_color_; }
  void SetFrameHotColor(TColor color);
  bool FrameHotTrack() const { return frame_hot_track_; }
  void SetFrameHotTrack(bool track);
  TW7FrameController* FrameController() const { return frame_controller_; }
  void SetFrameController(TW7FrameController* controller);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  bool RoundStyle() const { return round_style_; }
  void SetRoundStyle(bool round);

  bool Hot() const { return hot_; }
  bool PressedLook() const { return pressed_look_; }
  bool ActiveDefault() const { return active_default_; }

  virtual void PerformClick() { Click(); }
  void Click() override;

 protected:
  virtual TRect GetCaptionRect();
  virtual void DrawBackground(TCanvas& canvas);
  virtual void DrawButtonFrame(TCanvas& canvas);
  virtual void DrawCaption(TCanvas& canvas);
  // The caption drawn as the button draws it, in a rectangle of the caller's.
  void DrawCaptionText(TCanvas& canvas, TRect rect);
  void Paint() override;
  void CreateWnd() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  bool DialogKey(WORD key, TShiftState shift) override;
  bool DialogChar(wchar_t key) override;
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;

 private:
  void SetPressedLook(bool pressed);
  void SetHot(bool hot);

  TAlignment alignment_ = TAlignment::taCenter;
  bool cancel_ = false;
  bool default_ = false;
  TModalResult modal_result_ = mrNone;
  TColor flat_button_color_ = 0xC0C0C0;
  TColor frame_color_ = 0x808080;
  TColor frame_hot_color_ = 0x808080;
  bool frame_hot_track_ = false;
  TW7FrameController* frame_controller_ = nullptr;
  bool transparent_ = false;
  bool round_style_ = true;
  bool hot_ = false;
  bool pressed_look_ = false;
  TPressTracking press_{*this};
  bool space_down_ = false;
  bool active_default_ = false;
};

class TW7Button : public TW7CustomButton {
  QUORVEL_CLASS(TW7Button, TW7CustomButton)

 public:
  explicit TW7Button(TComponent* owner) : TW7CustomButton(owner) {}

 protected:
  static std::span<const TPropertyInfo> Properties();
};

}  // namespace quorvel
