// `TW7PngBtn`: a push button drawn from alpha-blended images. A background strip of state frames is stretched in
// nine pieces, an icon strip may add an icon with a glow, and the caption is anti-aliased with an optional halo.
// The four state images are rendered whenever the look changes; painting only lays the right one over what the
// parent shows behind the button, so it can sit on a picture with soft edges. It also works as a grouped toggle
// and as a dialog's default or cancel button.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/button_group.h"
#include "controls/picture_button_layout.h"
#include "controls/press_tracking.h"
#include "toolkit/win_control.h"

namespace Gdiplus {
class Bitmap;
}

namespace quorvel {

// An image of the 2D imaging library, 32-bit with alpha.
struct TImageDeleter {
  void operator()(Gdiplus::Bitmap* image) const;
};
using TPngImage = std::unique_ptr<Gdiplus::Bitmap, TImageDeleter>;

// An image loaded from the file when it exists and can be read, otherwise none.
TPngImage LoadPngFile(const std::filesystem::path& file);

// The caption colours of the four images and the halo.
class TW7PngBtnFontColor {
 public:
  enum Index : uint8_t { kNormal, kHot, kDown, kDisabled, kFontSide };

  TColor Color(Index index) const { return colors_[index]; }
  // Stores and raises OnChange, also for an unchanged value.
  void SetColor(Index index, TColor color);
  TColor NormalColor() const { return colors_[kNormal]; }
  void SetNormalColor(TColor color) { SetColor(kNormal, color); }
  TColor HotColor() const { return colors_[kHot]; }
  void SetHotColor(TColor color) { SetColor(kHot, color); }
  TColor DownColor() const { return colors_[kDown]; }
  void SetDownColor(TColor color) { SetColor(kDown, color); }
  TColor DisabledColor() const { return colors_[kDisabled]; }
  void SetDisabledColor(TColor color) { SetColor(kDisabled, color); }
  TColor FontSideColor() const { return colors_[kFontSide]; }
  void SetFontSideColor(TColor color) { SetColor(kFontSide, color); }
  // The halo's opacity, 0 to 255.
  uint8_t FontSideAlpha() const { return font_side_alpha_; }
  void SetFontSideAlpha(uint8_t alpha);
  bool FontSide() const { return font_side_; }
  void SetFontSide(bool on);

  std::function<void()> OnChange;

 private:
  void Changed();

  std::array<TColor, 5> colors_{0x00000000, 0x0018A863, 0x00EB912C, 0x00404040, 0x00C0C0C0};
  uint8_t font_side_alpha_ = 80;
  bool font_side_ = true;
};

// The two strips and how the icon is laid out.
class TW7PngBtnPictures {
 public:
  // The icon strip: PictureNum frames side by side.
  Gdiplus::Bitmap* Picture() const { return picture_.get(); }
  void SetPicture(TPngImage picture);
  // The background strip: BackgroundNum frames side by side.
  Gdiplus::Bitmap* Background() const { return background_.get(); }
  void SetBackground(TPngImage background);

  TW7PngBtnLayout PictureLayout() const { return picture_layout_; }
  void SetPictureLayout(TW7PngBtnLayout layout);
  // 1 to 4; other values are brought into that range.
  int PictureNum() const { return picture_num_; }
  void SetPictureNum(int count);
  bool PictureStretch() const { return picture_stretch_; }
  void SetPictureStretch(bool stretch);
  // The glow behind the icon in the hot and pressed images.
  bool PictureSide() const { return picture_side_; }
  void SetPictureSide(bool on);
  int PictureSideWidth() const { return picture_side_width_; }
  void SetPictureSideWidth(int width);
  // In percent.
  int PictureSideAlpha() const { return picture_side_alpha_; }
  void SetPictureSideAlpha(int alpha);
  int BackgroundNum() const { return background_num_; }
  void SetBackgroundNum(int count);
  // The size of the fixed corner and edge pieces of the background.
  int BackgroundSideWidth() const { return background_side_width_; }
  void SetBackgroundSideWidth(int width);

  std::function<void()> OnChange;

 private:
  template <typename Value>
  void Store(Value& field, Value value);

  TPngImage picture_;
  TPngImage background_;
  TW7PngBtnLayout picture_layout_ = TW7PngBtnLayout::pblPngLeft;
  int picture_num_ = 3;
  bool picture_stretch_ = false;
  bool picture_side_ = true;
  int picture_side_width_ = 3;
  int picture_side_alpha_ = 75;
  int background_num_ = 3;
  int background_side_width_ = 0;
};

// psHot is only the index of the hot image: hovering is MouseInside.
enum class TW7PngBtnState : uint8_t { psNormal = 0, psHot = 1, psPressed = 2, psDisabled = 3, psLatched = 4 };

class TW7PngBtn : public TCustomControl {
  QUORVEL_CLASS(TW7PngBtn, TCustomControl)

 public:
  explicit TW7PngBtn(TComponent* owner);
  ~TW7PngBtn() override;

  // The button's own caption, drawn into the images; not the window's text.
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TAlignment CaptionAlignment() const { return caption_alignment_; }
  void SetCaptionAlignment(TAlignment alignment);
  TW7PngBtnFontColor& Colors() { return colors_; }
  TW7PngBtnPictures& Pictures() { return pictures_; }
  int GroupIndex() const { return latch_.GroupIndex; }
  void SetGroupIndex(int group);
  bool Down() const { return latch_.Down; }
  void SetDown(bool down);
  bool AllowAllUp() const { return latch_.AllowAllUp; }
  const TGroupLatch& Latch() const { return latch_; }
  void SetAllowAllUp(bool allow);
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  int Spacing() const { return spacing_; }
  void SetSpacing(int spacing);
  bool FontAnti() const { return font_anti_; }
  void SetFontAnti(bool on);
  bool Default() const { return default_; }
  void SetDefault(bool on) { default_ = on; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result) { modal_result_ = result; }

  // The caption colours of a button without any image; writing them changes nothing until the next paint.
  TColor NormalFontColor = clWindowText;
  TColor HotFontColor = clWindowText;
  TColor DisabledFontColor = clWindowText;
  TColor DownFontColor = clWindowText;
  // Free texts that a window keeps with the button.
  std::string MessageID;
  std::string Value;

  // Replaces both strips and renders the images once. `reserved` is not used.
  void LoadPictures(const std::filesystem::path& picture_file, const std::filesystem::path& background_file,
                    const std::string& reserved = {});
  // Renders the four state images.
  void RebuildImages();
  // The image of a state: 0 normal, 1 hot, 2 pressed, 3 disabled.
  Gdiplus::Bitmap* StateImage(int index) const { return images_[index].get(); }

  TW7PngBtnState State() const { return state_; }
  bool MouseInside() const { return mouse_inside_; }

  void Click() override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void PaintWindow(HDC dc) override;
  void Resize() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DialogKey(WORD key, TShiftState shift) override;
  bool DialogChar(wchar_t key) override;

 private:
  void MakeImages();
  void DrawBackgroundImage(Gdiplus::Bitmap& image, int index);
  void DrawForegroundImage(Gdiplus::Bitmap& image, int index, bool background_drawn);
  void NotifyGroup();
  // The state of an enabled button that is not pressed: latched when it is down in a group.
  TW7PngBtnState RestingState() const;

  std::string caption_;
  TAlignment caption_alignment_ = TAlignment::taCenter;
  TW7PngBtnFontColor colors_;
  TW7PngBtnPictures pictures_;
  TGroupLatch latch_;
  int margin_ = 2;
  int spacing_ = 4;
  bool font_anti_ = true;
  bool default_ = false;
  bool cancel_ = false;
  int modal_result_ = 0;

  TW7PngBtnState state_ = TW7PngBtnState::psNormal;
  bool mouse_inside_ = false;
  TPressTracking press_{*this};
  bool updating_ = false;
  std::array<TPngImage, 4> images_;
};

}  // namespace quorvel
