// The push button with a picture beside its caption: a glyph strip (normal image, then disabled) or an image of an
// image list, placed by Layout, Margin and Spacing.
#pragma once

#include "controls/push_button.h"
#include "toolkit/actions.h"
#include "toolkit/image_list.h"

namespace quorvel {

enum class TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TW7BitBtn : public TW7Button {
  QUORVEL_CLASS(TW7BitBtn, TW7Button)

 public:
  explicit TW7BitBtn(TComponent* owner);

  TBitmap& Glyph() { return glyph_; }
  virtual void SetGlyph(const TBitmap& glyph) { glyph_.Assign(glyph); }
  int NumGlyphs() const { return num_glyphs_; }
  virtual void SetNumGlyphs(int count);
  TImageList* Images() const { return images_; }
  virtual void SetImages(TImageList* images);
  int ImageIndex() const { return image_index_; }
  virtual void SetImageIndex(int index);
  int DisabledIndex() const { return disabled_index_; }
  virtual void SetDisabledIndex(int index);
  TButtonLayout Layout() const { return layout_; }
  virtual void SetLayout(TButtonLayout layout);
  int Margin() const { return margin_; }
  // Values below -1 are ignored; -1 centres the picture and caption together.
  virtual void SetMargin(int margin);
  int Spacing() const { return spacing_; }
  virtual void SetSpacing(int spacing);

  virtual TSize GetGlyphSize() const;
  virtual TRect GetGlyphRect();
  TRect GetCaptionRect() override;
  void ActionChange(TAction& action, bool check_defaults) override;
  void ChangeScale(int m, int d) override;

 protected:
  void DrawCaption(TCanvas& canvas) override;
  virtual void DrawListImage(TCanvas& canvas, const TRect& rect);
  virtual void DrawGlyph(TCanvas& canvas, const TRect& rect);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void GlyphChanged();
  bool HasListPicture() const { return images_ && image_index_ != -1; }
  bool HasPicture() const { return HasListPicture() || !glyph_.Empty(); }
  // The caption's height as DrawText measures it, centred and word-broken, in the base rectangle.
  int CaptionHeight(const TRect& base);

  TBitmap glyph_;
  int num_glyphs_ = 1;
  TImageList* images_ = nullptr;
  int image_index_ = -1;
  int disabled_index_ = -1;
  TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
  int margin_ = 2;
  int spacing_ = 4;
  TChangeLink images_link_;
};

}  // namespace quorvel
