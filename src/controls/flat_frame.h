// What the flat edit, the flat memo and the flat combo box share: the one-pixel frame over the system's sunken
// border, the background colour that follows the state (disabled, focused, normal), the hot frame colour, the link
// to a frame controller, Enter as Tab, and the caption label beside the field.
#pragma once

#include <span>
#include <string>

#include "controls/bound_label.h"
#include "controls/drawing.h"
#include "controls/frame_controller.h"
#include "toolkit/canvas.h"
#include "toolkit/form.h"
#include "toolkit/themes.h"
#include "toolkit/wheel_notches.h"

namespace quorvel {

// A wheel notch over a control; `handled` stops the control's own wheel steps.
using TMouseWheelEvent = std::function<void(TComponent& sender, TShiftState shift, TPoint point, bool& handled)>;

template <typename Base>
class TFlatFramed : public Base {
 public:
  // `label_centred`: on the left, the label is centred on the field's height, else it stands 4 pixels lower.
  TFlatFramed(TComponent* owner, bool label_centred) : Base(owner), label_centred_(label_centred) {
    this->SetControlStyle(this->ControlStyle() & ~csSetCaption);
    label_ = &Make<TBoundLabel>(*this, [this] { PlaceLabel(); });
    label_->FreeNotification(this);
    label_->SetFocusControl(this);
  }
  ~TFlatFramed() override {
    if (frame_controller_) frame_controller_->UnregisterControl(this);
  }

  // The caption is the label's, the text the field's.
  TBoundLabel* EditLabel() const { return label_; }
  std::string Caption() const { return label_ ? label_->Text() : std::string(); }
  void SetCaption(const std::string& caption) {
    if (label_ && caption != label_->Text()) label_->SetText(caption);
  }
  TLabelPosition LabelPosition() const { return label_position_; }
  void SetLabelPosition(TLabelPosition position) {
    if (!label_) return;
    label_position_ = position;
    PlaceLabel();
  }
  int LabelSpacing() const { return label_spacing_; }
  void SetLabelSpacing(int spacing) {
    label_spacing_ = spacing;
    PlaceLabel();
  }
  TFont* LabelFont() const { return label_ ? &label_->Font() : nullptr; }
  void SetLabelFont(const TFont& font) {
    if (label_) label_->Font().Assign(font);
  }
  bool LabelVisible() const { return label_ && label_->Visible(); }
  void SetLabelVisible(bool visible) {
    if (label_) label_->SetVisible(visible);
  }
  bool Transparent() const { return label_ && label_->Transparent(); }
  void SetTransparent(bool transparent) {
    if (label_) label_->SetTransparent(transparent);
  }

  TColor DisabledColor() const { return disabled_color_; }
  void SetDisabledColor(TColor color) {
    if (color == disabled_color_) return;
    disabled_color_ = color;
    if (!this->Enabled()) UpdateColor();
  }
  TColor FocusColor() const { return focus_color_; }
  void SetFocusColor(TColor color) {
    if (color == focus_color_) return;
    focus_color_ = color;
    if (StateFocused()) UpdateColor();
  }
  // The colour last given to `Color` by a caller, or taken from the parent.
  TColor NormalColor() const { return normal_color_; }
  void SetColor(TColor color) override {
    if (color == this->Color()) return;
    if (!color_updating_) AdoptNormalColor(color);
    Base::SetColor(color);
    if (!ThemesEnabled()) RedrawFrame();
  }

  TColor FrameColor() const { return frame_color_; }
  virtual void SetFrameColor(TColor color) {
    if (color == frame_color_) return;
    frame_color_ = color;
    RedrawFrame();
  }
  TColor FrameHotColor() const { return frame_hot_color_; }
  void SetFrameHotColor(TColor color) {
    if (color == frame_hot_color_) return;
    frame_hot_color_ = color;
    RedrawFrame();
  }
  bool FrameHotTrack() const { return frame_hot_track_; }
  virtual void SetFrameHotTrack(bool hot_track) {
    if (hot_track == frame_hot_track_) return;
    frame_hot_track_ = hot_track;
    if (hot_track && !this->Loading()) frame_sides_ = kAllSides;
    RedrawFrame();
    this->Invalidate();
  }
  TSides FrameSides() const { return frame_sides_; }
  void SetFrameSides(TSides sides) {
    if (sides == frame_sides_) return;
    frame_sides_ = sides;
    RedrawFrame();
  }
  TW7FrameController* FrameController() const { return frame_controller_; }
  void SetFrameController(TW7FrameController* controller) {
    if (controller == frame_controller_) return;
    if (frame_controller_) {
      frame_controller_->UnregisterControl(this);
      frame_controller_->RemoveFreeNotification(this);
    }
    frame_controller_ = controller;
    if (controller) {
      controller->RegisterControl(this);
      controller->FreeNotification(this);
    }
  }
  bool TabOnEnter() const { return tab_on_enter_; }
  void SetTabOnEnter(bool tab_on_enter) { tab_on_enter_ = tab_on_enter; }

  bool HasFocus() const { return has_focus_; }
  bool MouseInside() const { return mouse_inside_; }
  // The frame line's colour in the current state.
  TColor CurrentFrameColor() const {
    return frame_hot_track_ && (HotByFocus() || mouse_inside_) ? frame_hot_color_ : frame_color_;
  }

  void SetEnabled(bool enabled) override { Base::SetEnabled(enabled); }
  void SetParent(TWinControl* parent) override {
    Base::SetParent(parent);
    if (!label_) return;
    label_->SetParent(parent);
    if (LabelShownWithParent()) label_->SetVisible(true);
    PlaceLabel();
  }
  void SetBounds(int left, int top, int width, int height) override {
    Base::SetBounds(left, top, width, height);
    PlaceLabel();
  }

  void WndProc(TMessage& message) override {
    switch (message.Msg) {
      case CM_ENABLEDCHANGED:
        Base::WndProc(message);
        UpdateColor();
        if (label_) label_->SetEnabled(this->Enabled());
        return;
      case CM_VISIBLECHANGED:
        Base::WndProc(message);
        VisibleChanged();
        if (label_) label_->SetVisible(this->Visible());
        return;
      case CM_PARENTCOLORCHANGED:
        if (this->ParentColor() && this->Parent() && this->Parent()->Color() != this->Color()) {
          AdoptNormalColor(this->Parent()->Color());
          Base::WndProc(message);
          if (!ThemesEnabled()) RedrawFrame();
          return;
        }
        break;
    }
    Base::WndProc(message);
  }

  static std::span<const TPropertyInfo> Properties() {
    using Self = TFlatFramed;
    using Kind = TPropertyInfo::Kind;
    static const TPropertyInfo properties[] = {
        MakeProperty<TControl, TColor>("Color", Kind::kInteger, &TControl::Color, &TControl::SetColor),
        MakeProperty<TControl, bool>("ParentColor", Kind::kBoolean, &TControl::ParentColor, &TControl::SetParentColor),
        MakeProperty<Self, TColor>("DisabledColor", Kind::kInteger, &Self::DisabledColor, &Self::SetDisabledColor),
        MakeProperty<Self, TColor>("FocusColor", Kind::kInteger, &Self::FocusColor, &Self::SetFocusColor),
        MakeProperty<Self, TColor>("FrameColor", Kind::kInteger, &Self::FrameColor, &Self::SetFrameColor),
        MakeProperty<Self, TColor>("FrameHotColor", Kind::kInteger, &Self::FrameHotColor, &Self::SetFrameHotColor),
        MakeProperty<Self, bool>("FrameHotTrack", Kind::kBoolean, &Self::FrameHotTrack, &Self::SetFrameHotTrack),
        MakeProperty<Self, TSides>("FrameSides", Kind::kSet, &Self::FrameSides, &Self::SetFrameSides),
    };
    return properties;
  }

 protected:
  // The state colour: disabled, else focused, else normal.
  virtual void UpdateColor() {
    if (this->Loading()) return;
    color_updating_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{color_updating_};
    SetColor(!this->Enabled() ? disabled_color_ : StateFocused() ? focus_color_ : normal_color_);
  }
  // Mouse true: the mouse is over the field; false: the field has the focus.
  virtual void SetTrackState(bool mouse, bool value) {
    (mouse ? mouse_inside_ : has_focus_) = value;
    if (frame_hot_track_) RedrawFrame();
    UpdateColor();
  }
  // Paints the frame again at once.
  virtual void RedrawFrame() {
    if (this->HandleAllocated()) {
      RedrawWindow(this->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    }
  }
  // Whether the state colour is the focused one.
  virtual bool StateFocused() const {
    return this->HandleAllocated() && GetFocus() == const_cast<TFlatFramed*>(this)->Handle();
  }
  // Whether focus counts as hot for the frame colour.
  virtual bool HotByFocus() const { return has_focus_; }
  virtual bool LabelShownWithParent() const { return true; }
  virtual void VisibleChanged() {}

  // The frame of a field whose sunken border is non-client (the edit, the memo): painted after the system
  // painted its border, and again after a resize. True when the message was one of these.
  bool FlatBorderMessage(TMessage& message) {
    if (message.Msg == WM_SIZE) {
      Base::WndProc(message);
      if (!ThemesEnabled()) RedrawFrame();
      return true;
    }
    if (message.Msg != WM_NCPAINT) return false;
    this->DefaultHandler(message);
    if (!ThemesEnabled()) {
      const WindowDC dc(this->Handle(), true);
      TCanvas canvas;
      canvas.SetHandle(dc.Get());
      DrawControlFrame(canvas, this->Width(), this->Height(), this->Color(), CurrentFrameColor(), frame_sides_);
      canvas.SetHandle(nullptr);
    }
    message.Result = 0;
    return true;
  }
  // Enter as Tab: true when the key was taken.
  bool TabOnEnterKey(wchar_t& key) {
    if (!tab_on_enter_ || key != VK_RETURN) return false;
    key = 0;
    PostMessageW(this->Handle(), WM_KEYDOWN, VK_TAB, 0);
    return true;
  }
  void PlaceLabel() {
    if (!label_) return;
    const TPoint point = BoundLabelPoint(this->BoundsRect(), {label_->Width(), label_->Height()}, label_position_,
                                         label_spacing_, label_centred_);
    label_->SetBounds(point.X, point.Y, label_->Width(), label_->Height());
  }
  // Focus and hover change the tracking state, before the events on the way in and after them on the way out.
  void DoEnter() override {
    SetTrackState(false, true);
    Base::DoEnter();
  }
  void DoExit() override {
    const TAliveGuard alive(*this);
    Base::DoExit();
    if (alive) SetTrackState(false, false);
  }
  void MouseEnter() override {
    SetTrackState(true, true);
    Base::MouseEnter();
  }
  void MouseLeave() override {
    SetTrackState(true, false);
    Base::MouseLeave();
  }
  void Loaded() override {
    Base::Loaded();
    UpdateColor();
    SetTrackState(false, false);
  }
  void Notification(TComponent* component, TOperation operation) override {
    Base::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == label_) label_ = nullptr;
    if (component == frame_controller_) frame_controller_ = nullptr;
  }
  bool ColorUpdating() const { return color_updating_; }
  void StoreTrackState(bool mouse, bool value) { (mouse ? mouse_inside_ : has_focus_) = value; }

 private:
  // A colour from a caller or the parent becomes the normal one, and the focus colour follows when it was the same.
  void AdoptNormalColor(TColor color) {
    if (focus_color_ == normal_color_) focus_color_ = color;
    normal_color_ = color;
  }

  TBoundLabel* label_ = nullptr;
  bool label_centred_;
  TLabelPosition label_position_ = TLabelPosition::lpLeft;
  int label_spacing_ = 8;
  bool tab_on_enter_ = false;
  bool color_updating_ = false;
  TColor disabled_color_ = clBtnFace;
  TColor focus_color_ = clWindow;
  TColor normal_color_ = clWindow;
  TColor frame_color_ = clBtnShadow;
  TColor frame_hot_color_ = clBtnShadow;
  bool frame_hot_track_ = false;
  TSides frame_sides_ = kAllSides;
  TW7FrameController* frame_controller_ = nullptr;
  bool has_focus_ = false;
  bool mouse_inside_ = false;
};

}  // namespace quorvel
