// The check-code image of the login window: a few random characters in random sizes, colours and offsets over a
// background of coloured dots. A click draws a new code.
#pragma once

#include <string>
#include <vector>

#include "toolkit/image.h"

namespace quorvel {

class TValidateImage : public TPaintBox {
  QUORVEL_CLASS(TValidateImage, TPaintBox)

 public:
  // The characters of a code: no "0", "l", "m", "o", "w", "M" or "O", which read alike.
  static constexpr std::string_view kCharacters = "123456789abcdefghijknpqrstuvxyzABCDEFGHIJKLNPQRSTUVWXYZ";
  static constexpr std::string_view kDigits = "123456789";

  explicit TValidateImage(TComponent* owner);

  // The setters below draw a new code, also when the value stays.
  int ValueLength() const { return value_length_; }
  void SetValueLength(int length);
  int NoiseCount() const { return noise_count_; }
  void SetNoiseCount(int count);
  // The largest extra font size, exclusive: each character is drawn Font().Size() + 0 .. this - 1 points.
  int FontRandomSeed() const { return font_random_seed_; }
  void SetFontRandomSeed(int seed);
  bool FixColor() const { return fix_color_; }
  void SetFixColor(bool fix);
  bool FixPosition() const { return fix_position_; }
  void SetFixPosition(bool fix);
  // Every character is drawn bold either way.
  bool FixStyle() const { return fix_style_; }
  void SetFixStyle(bool fix);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  // Digits only, from the next code on.
  bool OnlyNumber = false;
  // For the control's user; the control itself compares nothing.
  bool CaseSensitive = false;

  const std::string& Value() const { return value_; }
  // The last drawn picture.
  TPicture& Picture() { return picture_; }
  // Where each character of the code was drawn in the picture, in order.
  const std::vector<TRect>& CharacterRects() const { return character_rects_; }

  // Draws a new code and a new picture.
  void Generate();
  void Click() override;

  static std::span<const TPropertyInfo> Properties();

 protected:
  void Paint() override;

 private:
  void PictureChanged();

  int value_length_ = 4;
  int noise_count_ = 50;
  int font_random_seed_ = 5;
  bool fix_color_ = false;
  bool fix_position_ = false;
  bool fix_style_ = false;
  bool transparent_ = false;
  std::string value_;
  std::vector<TRect> character_rects_;
  TPicture picture_;
};

}  // namespace quorvel
