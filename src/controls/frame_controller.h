// One set of frame and colour settings, pushed by property name to every control that links itself to it, so
// that a window's edits, combo boxes and buttons are restyled in one place.
#pragma once

#include <vector>

#include "controls/drawing.h"
#include "toolkit/component.h"
#include "toolkit/graphics.h"

namespace quorvel {

class TControl;

class TW7FrameController : public TComponent {
  QUORVEL_CLASS(TW7FrameController, TComponent)

 public:
  // What a push carries.
  enum Change : int {
    kAll = 0,
    kColor = 1,
    kFocusColor = 2,
    kDisabledColor = 3,
    kParentColor = 4,
    kFlatButtonColor = 5,
    kFrameColor = 6,
    kFrameHotColor = 7,
    kFrameHotTrack = 8,
    kFrameSides = 9,
  };

  explicit TW7FrameController(TComponent* owner) : TComponent(owner) {}

  // A control registers once and gets every setting at once; the controls are not owned.
  void RegisterControl(TControl* control);
  void UnregisterControl(TControl* control);
  virtual void NotifyControl(TControl* control, int code);
  virtual void NotifyControls(int code);
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  void UpdateControls() { NotifyControls(kAll); }
  void Assign(const TW7FrameController& source);
  int ControlCount() const { return static_cast<int>(controls_.size()); }

  bool ChangeSides() const { return change_sides_; }
  void SetChangeSides(bool value);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor value);
  bool ParentColor() const { return parent_color_; }
  virtual void SetParentColor(bool value);
  TColor FlatButtonColor() const { return flat_button_color_; }
  virtual void SetFlatButtonColor(TColor value);
  TColor DisabledColor() const { return disabled_color_; }
  virtual void SetDisabledColor(TColor value);
  TColor FocusColor() const { return focus_color_; }
  virtual void SetFocusColor(TColor value);
  TColor FrameColor() const { return frame_color_; }
  virtual void SetFrameColor(TColor value);
  TColor FrameHotColor() const { return frame_hot_color_; }
  virtual void SetFrameHotColor(TColor value);
  bool FrameHotTrack() const { return frame_hot_track_; }
  virtual void SetFrameHotTrack(bool value);
  TSides FrameSides() const { return frame_sides_; }
  virtual void SetFrameSides(TSides value);

 protected:
  void Loaded() override { UpdateControls(); }

 private:
  std::vector<TControl*> controls_;
  int updating_ = 0;
  bool change_sides_ = true;
  TColor color_ = clWindow;
  TColor disabled_color_ = clBtnFace;
  TColor flat_button_color_ = clBtnFace;
  TColor focus_color_ = clWindow;
  TColor frame_color_ = clBtnShadow;
  TColor frame_hot_color_ = clBtnShadow;
  bool frame_hot_track_ = false;
  TSides frame_sides_ = kAllSides;
  bool parent_color_ = false;
  bool flat_buttons_ = true;
};

}  // namespace quorvel
