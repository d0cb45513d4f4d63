#include "controls/bitmap_push_button.h"

#include "controls/gradient.h"

namespace quorvel {

TW7BitBtn::TW7BitBtn(TComponent* owner) : TW7Button(owner) {
  glyph_.OnChange = [this] { GlyphChanged(); };
  images_link_.OnChange = [this](TImageList& sender) {
    if (&sender == images_) Update();
  };
}

void TW7BitBtn::GlyphChanged() {
  num_glyphs_ = GlyphCellCount(glyph_, num_glyphs_);
  Invalidate();
}

void TW7BitBtn::SetNumGlyphs(int count) {
  count = std::clamp(count, 1, 4);
  if (count == num_glyphs_) return;
  num_glyphs_ = count;
  Invalidate();
}

void TW7BitBtn::SetImages(TImageList* images) {
  if (images_) {
    images_->UnRegisterChanges(&images_link_);
    RemoveFreeNotification(images_);
  }
  images_ = images;
  if (images) {
    images->RegisterChanges(&images_link_);
    FreeNotification(images);
  }
  Invalidate();
}

void TW7BitBtn::Notification(TComponent* component, TOperation operation) {
  TW7Button::Notification(component, operation);
  if (operation == TOperation::opRemove && component == images_) SetImages(nullptr);
}

void TW7BitBtn::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  Invalidate();
}

void TW7BitBtn::SetDisabledIndex(int index) {
  if (index == disabled_index_) return;
  disabled_index_ = index;
  Invalidate();
}

void TW7BitBtn::SetLayout(TButtonLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void TW7BitBtn::SetMargin(int margin) {
  if (margin < -1 || margin == margin_) return;
  margin_ = margin;
  Invalidate();
}

void TW7BitBtn::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  Invalidate();
}

void TW7BitBtn::ActionChange(TAction& action, bool check_defaults) {
  TW7Button::ActionChange(action, check_defaults);
  if (!check_defaults || image_index_ == -1) SetImageIndex(action.ImageIndex());
}

void TW7BitBtn::ChangeScale(int m, int d) {
  TW7Button::ChangeScale(m, d);
  if (d == 0) return;
  SetMargin(MulDiv(margin_, m, d));
  SetSpacing(MulDiv(spacing_, m, d));
}

TSize TW7BitBtn::GetGlyphSize() const {
  if (HasListPicture()) return {images_->Width(), images_->Height()};
  return {glyph_.Width() / num_glyphs_, glyph_.Height()};
}

int TW7BitBtn::CaptionHeight(const TRect& base) {
  TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(Font());
  TRect rect = base;
  measure.Canvas().DrawText(Caption(), rect, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS);
  return rect.Height();
}

TRect TW7BitBtn::GetCaptionRect() {
  const TRect base = TW7Button::GetCaptionRect();
  if (!HasPicture()) return base;
  const TSize glyph = GetGlyphSize();
  const int gw = glyph.Width, gh = glyph.Height;
  TRect c = base;
  if (margin_ >= 0) {
    switch (layout_) {
      case TButtonLayout::blGlyphLeft:
        c.Left += margin_ + gw + spacing_;
        break;
      case TButtonLayout::blGlyphRight:
        c.Right -= margin_ + gw + spacing_;
        break;
      case TButtonLayout::blGlyphTop:
        c.Top += margin_ + gh + spacing_;
        break;
      case TButtonLayout::blGlyphBottom:
        c.Bottom -= margin_ + gh + spacing_;
        break;
    }
    return c;
  }
  const int th = CaptionHeight(base);
  switch (layout_) {
    case TButtonLayout::blGlyphLeft:
      c.Left += gw + spacing_ - 1;
      break;
    case TButtonLayout::blGlyphRight:
      c.Right -= gw + spacing_ - 1;
      break;
    case TButtonLayout::blGlyphTop:
      c.Top += (Height() - gh - th - spacing_) / 2 + gh;
      c.Bottom = c.Top + th;
      break;
    case TButtonLayout::blGlyphBottom:
      c.Top += (Height() - gh - th - spacing_) / 2;
      c.Bottom = c.Top + th;
      break;
  }
  return c;
}

TRect TW7BitBtn::GetGlyphRect() {
  const TRect base = TW7Button::GetCaptionRect();
  const TSize glyph = GetGlyphSize();
  const int gw = glyph.Width, gh = glyph.Height;
  TRect g = PressedLook() ? base.Offset(-1, -1) : base;
  const bool centred = margin_ == -1;
  const int th = centred && (layout_ == TButtonLayout::blGlyphTop || layout_ == TButtonLayout::blGlyphBottom)
                     ? CaptionHeight(base)
                     : 0;
  switch (layout_) {
    case TButtonLayout::blGlyphLeft:
      if (!centred) g.Left += margin_;
      break;
    case TButtonLayout::blGlyphRight:
      g.Left = g.Right - (centred ? 0 : margin_) - gw;
      break;
    case TButtonLayout::blGlyphTop:
      if (centred) {
        g.Top = (Height() - gh - th - spacing_) / 2;
      } else {
        g.Top += margin_;
      }
      break;
    case TButtonLayout::blGlyphBottom:
      if (centred) {
        g.Top += th + (Height() - gh - th - spacing_) / 2;
      } else {
        g.Top = g.Bottom - margin_ - gh;
      }
      break;
  }
  if (layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight) {
    g.Top += (g.Bottom - g.Top - gh) / 2;
  } else {
    g.Left += (g.Right - g.Left - gw + 1) / 2;
  }
  g.Right = g.Left + gw;
  g.Bottom = g.Top + gh;
  return PressedLook() ? g.Offset(1, 1) : g;
}

void TW7BitBtn::DrawCaption(TCanvas& canvas) {
  DrawCaptionText(canvas, GetCaptionRect());
  if (!HasPicture()) return;
  const TRect g = GetGlyphRect();
  if (HasListPicture()) {
    DrawListImage(canvas, g);
  } else {
    DrawGlyph(canvas, g);
  }
}

void TW7BitBtn::DrawListImage(TCanvas& canvas, const TRect& rect) {
  if (!images_) return;
  if (disabled_index_ == -1) {
    if (image_index_ != -1) images_->Draw(canvas, rect.Left, rect.Top, image_index_, Enabled());
  } else if (Enabled()) {
    if (image_index_ != -1) images_->Draw(canvas, rect.Left, rect.Top, image_index_, true);
  } else {
    images_->Draw(canvas, rect.Left, rect.Top, disabled_index_, true);
  }
}

void TW7BitBtn::DrawGlyph(TCanvas& canvas, const TRect& rect) {
  DrawGlyphCell(canvas, glyph_, rect, num_glyphs_ < 2 || Enabled() ? 0 : 1, GetGlyphSize());
}

}  // namespace quorvel
