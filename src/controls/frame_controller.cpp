#include "controls/frame_controller.h"

#include <algorithm>

#include "toolkit/control.h"

namespace quorvel {
namespace {

// A setting reaches a control only when it has a property of that name (and, for the sides, of a set kind).
void SetIfPublished(TControl& control, const char* name, int64_t value, bool set_only = false) {
  const TPropertyInfo* property = FindProperty(control, name);
  if (!property || (set_only && property->Type != TPropertyInfo::Kind::kSet)) return;
  property->Set(control, value);
}

}  // namespace

void TW7FrameController::RegisterControl(TControl* control) {
  if (!control || std::find(controls_.begin(), controls_.end(), control) != controls_.end()) return;
  controls_.push_back(control);
  NotifyControl(control, kAll);
}

void TW7FrameController::UnregisterControl(TControl* control) {
  std::erase(controls_, control);
}

void TW7FrameController::NotifyControl(TControl* control, int code) {
  if (!control) return;
  TControl& c = *control;
  switch (code) {
    case kAll:
      SetIfPublished(c, "ParentColor", parent_color_);
      if (!parent_color_) SetIfPublished(c, "Color", color_);
      SetIfPublished(c, "DisabledColor", disabled_color_);
      SetIfPublished(c, "FocusColor", focus_color_);
      SetIfPublished(c, "FlatButtonColor", flat_button_color_);
      SetIfPublished(c, "FlatButtons", flat_buttons_);
      SetIfPublished(c, "FrameColor", frame_color_);
      SetIfPublished(c, "FrameHotColor", frame_hot_color_);
      SetIfPublished(c, "FrameHotTrack", frame_hot_track_);
      if (change_sides_) SetIfPublished(c, "FrameSides", frame_sides_, true);
      break;
    case kColor:
      SetIfPublished(c, "Color", color_);
      break;
    case kFocusColor:
      SetIfPublished(c, "FocusColor", focus_color_);
      break;
    case kDisabledColor:
      SetIfPublished(c, "DisabledColor", disabled_color_);
      break;
    case kParentColor:
      SetIfPublished(c, "ParentColor", parent_color_);
      break;
    case kFlatButtonColor:
      SetIfPublished(c, "FlatButtonColor", flat_button_color_);
      break;
    case kFrameColor:
      SetIfPublished(c, "FrameColor", frame_color_);
      break;
    case kFrameHotColor:
      SetIfPublished(c, "FrameHotColor", frame_hot_color_);
      break;
    case kFrameHotTrack:
      SetIfPublished(c, "FrameHotTrack", frame_hot_track_);
      break;
    case kFrameSides:
      if (change_sides_) SetIfPublished(c, "FrameSides", frame_sides_, true);
      break;
  }
}

void TW7FrameController::NotifyControls(int code) {
  if (updating_ > 0) return;
  for (TControl* control : std::vector<TControl*>(controls_)) NotifyControl(control, code);
}

void TW7FrameController::EndUpdate() {
  if (--updating_ <= 0) {
    updating_ = 0;
    NotifyControls(kAll);
  }
}

void TW7FrameController::Assign(const TW7FrameController& source) {
  BeginUpdate();
  color_ = source.color_;
  disabled_color_ = source.disabled_color_;
  flat_button_color_ = source.flat_button_color_;
  focus_color_ = source.focus_color_;
  frame_color_ = source.frame_color_;
  frame_hot_color_ = source.frame_hot_color_;
  frame_hot_track_ = source.frame_hot_track_;
  frame_sides_ = source.frame_sides_;
  parent_color_ = source.parent_color_;
  EndUpdate();
}

void TW7FrameController::SetChangeSides(bool value) {
  if (value == change_sides_) return;
  change_sides_ = value;
  if (value) NotifyControls(kFrameSides);
}

void TW7FrameController::SetColor(TColor value) {
  if (value == color_) return;
  if (color_ == focus_color_) focus_color_ = value;
  color_ = value;
  parent_color_ = false;
  NotifyControls(kColor);
}

void TW7FrameController::SetParentColor(bool value) {
  if (value == parent_color_) return;
  parent_color_ = value;
  NotifyControls(kParentColor);
  if (!value) NotifyControls(kColor);
}

void TW7FrameController::SetFlatButtonColor(TColor value) {
  if (value == flat_button_color_) return;
  flat_button_color_ = value;
  NotifyControls(kFlatButtonColor);
}

void TW7FrameController::SetDisabledColor(TColor value) {
  if (value == disabled_color_) return;
  disabled_color_ = value;
  NotifyControls(kDisabledColor);
}

void TW7FrameController::SetFocusColor(TColor value) {
  if (value == focus_color_) return;
  focus_color_ = value;
  NotifyControls(kFocusColor);
}

void TW7FrameController::SetFrameColor(TColor value) {
  if (value == frame_color_) return;
  frame_color_ = value;
  NotifyControls(kFrameColor);
}

void TW7FrameController::SetFrameHotColor(TColor value) {
  if (value == frame_hot_color_) return;
  frame_hot_color_ = value;
  NotifyControls(kFrameHotColor);
}

void TW7FrameController::SetFrameHotTrack(bool value) {
  if (value == frame_hot_track_) return;
  frame_hot_track_ = value;
  if (value && !Loading()) frame_sides_ = kAllSides;
  NotifyControls(kFrameHotTrack);
}

void TW7FrameController::SetFrameSides(TSides value) {
  if (value == frame_sides_) return;
  frame_sides_ = value;
  NotifyControls(kFrameSides);
}

}  // namespace quorvel
