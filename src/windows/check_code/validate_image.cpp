#include "windows/check_code/validate_image.h"

#include <algorithm>
#include <cmath>

#include "windows/system_random.h"

namespace quorvel {
namespace {

constexpr int kGap = 2;
// The measuring font: the picture's designed size comes from it, whatever the control's own font is.
constexpr int kMeasureSize = 8;

// Each of red, green and blue one of 0, 64, 128 and 192.
TColor RandomDotColor() {
  const auto part = [] { return RandomBelow(256) & 0xC0; };
  const int red = part();
  const int green = part();
  const int blue = part();
  return red | (green << 8) | (blue << 16);
}

struct TCharacterCell {
  char Character;
  int Size;
  TColor Color;
  TPoint Position;
  TSize Extent;
};

}  // namespace

TValidateImage::TValidateImage(TComponent* owner) : TPaintBox(owner) {
  picture_.OnChange = [this] { PictureChanged(); };
  SetBounds(Left(), Top(), 53, 21);
  Generate();
}

void TValidateImage::SetValueLength(int length) {
  value_length_ = std::max(length, 1);
  Generate();
}

void TValidateImage::SetNoiseCount(int count) {
  noise_count_ = std::clamp(count, 0, 1000);
  Generate();
}

void TValidateImage::SetFontRandomSeed(int seed) {
  font_random_seed_ = std::clamp(seed, 0, 10);
  Generate();
}

void TValidateImage::SetFixColor(bool fix) {
  fix_color_ = fix;
  Generate();
}

void TValidateImage::SetFixPosition(bool fix) {
  fix_position_ = fix;
  Generate();
}

void TValidateImage::SetFixStyle(bool fix) {
  fix_style_ = fix;
  Generate();
}

void TValidateImage::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  PictureChanged();
}

void TValidateImage::Generate() {
  const std::string_view set = OnlyNumber ? kDigits : kCharacters;
  value_.clear();
  for (int i = 0; i < value_length_; ++i) value_ += set[RandomBelow(static_cast<int>(set.size()))];

  auto bitmap = std::make_unique<TBitmap>(1, 1, TPixelFormat::pf24bit);
  TCanvas& canvas = bitmap->Canvas();
  canvas.Font().SetName("宋体");
  canvas.Font().SetStyle(fsBold | fsItalic);
  canvas.Font().SetSize(kMeasureSize);
  const double wide = canvas.TextWidth("Wg");
  int width = static_cast<int>(std::nearbyint((wide / 2 + 4) * value_length_ + (value_length_ + 1) * kGap));
  int height = canvas.TextHeight("g") + 5 + 2 * kGap;

  // Where each character goes, measured in the font it is drawn in.
  std::vector<TCharacterCell> cells;
  int x = kGap;
  canvas.Font().SetStyle(fsBold);
  for (const char character : value_) {
    TCharacterCell cell{character, Font().Size() + RandomBelow(font_random_seed_),
                        fix_color_ ? Font().Color() : RandomDotColor()};
    canvas.Font().SetSize(cell.Size);
    cell.Extent = canvas.TextExtent(std::string(1, character));
    cell.Position = fix_position_ ? TPoint{x, 0} : TPoint{x + RandomBelow(4), RandomBelow(5)};
    x = cell.Position.X + cell.Extent.Width;
    cells.push_back(cell);
  }
  // A code in large characters would run off the designed picture: it grows to hold every character whole.
  for (const TCharacterCell& cell : cells) {
    width = std::max(width, cell.Position.X + cell.Extent.Width + kGap);
    height = std::max(height, cell.Position.Y + cell.Extent.Height);
  }

  bitmap->SetSize(width, height);
  canvas.Brush().SetColor(Color());
  canvas.FillRect({0, 0, width, height});
  for (int i = 0; i < noise_count_; ++i) canvas.SetPixel(RandomBelow(width), RandomBelow(height), RandomDotColor());
  character_rects_.clear();
  for (const TCharacterCell& cell : cells) {
    canvas.Font().SetSize(cell.Size);
    canvas.Font().SetColor(cell.Color);
    // The opaque cell in the brush's colour hides the dots behind the character.
    canvas.TextOut(cell.Position.X, cell.Position.Y, std::string(1, cell.Character));
    character_rects_.push_back(Bounds(cell.Position.X, cell.Position.Y, cell.Extent.Width, cell.Extent.Height));
  }
  picture_.SetGraphic(std::move(bitmap));
}

void TValidateImage::Click() {
  TAliveGuard alive(*this);
  TPaintBox::Click();
  if (alive) Generate();
}

void TValidateImage::Paint() {
  if (TGraphic* graphic = picture_.Graphic(); graphic && !graphic->Empty()) {
    Canvas().StretchDraw(ClientRect(), *graphic);
  }
  TPaintBox::Paint();
}

void TValidateImage::PictureChanged() {
  auto* bitmap = dynamic_cast<TBitmap*>(picture_.Graphic());
  if (bitmap) bitmap->SetTransparent(transparent_);
  const bool opaque = bitmap && !transparent_ && !bitmap->Empty();
  SetControlStyle(opaque ? ControlStyle() | csOpaque : ControlStyle() & ~csOpaque);
  Invalidate();
}

std::span<const TPropertyInfo> TValidateImage::Properties() {
  static const TPropertyInfo properties[] = {MakeProperty<TValidateImage, bool>(
      "Transparent", TPropertyInfo::Kind::kBoolean, &TValidateImage::Transparent, &TValidateImage::SetTransparent)};
  return properties;
}

}  // namespace quorvel
