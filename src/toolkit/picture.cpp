/*
 * Turns encoded picture bytes into graphics that draw on a canvas. Loading from a file reads it
 * whole and then takes the same path as loading from bytes. TPicture picks the kind of graphic by
 * the leading bytes, takes ownership of it and passes its change notices on to its own OnChange.
 * It also keeps the encoded bytes, because Assign copies a graphic other than a bitmap by decoding
 * them again. Decoding and the font family lookup both start GDI+ first.
 */
#include "toolkit/picture.h"

#include <shlwapi.h>

#include <functional>

#include "toolkit/gdiplus.h"

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"

namespace quorvel {
namespace {

namespace gdip = Gdiplus::DllExports;

class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    // A zero token marks a failed start, so the destructor does not shut down what never ran.
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
  }
  ~GdiplusSession() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
  }
  bool Running() const { return token_ != 0; }

 private:
  ULONG_PTR token_ = 0;
};

// Lets a unique_ptr own a COM reference, which is given up with Release and not with delete.
struct ComRelease {
  void operator()(IUnknown* object) const {
    if (object) object->Release();
  }
};

// Through the bytes, so that the file is not held open while the picture lives; every failure names the file and why.
void LoadPictureFile(const std::filesystem::path& file, const std::function<void(std::string_view)>& load) {
  std::string reason;
  try {
    // Errors thrown by the decoder land in the handlers below just as read errors do, so both get
    // the file's name.
    load(ReadWholeFile(file));
    return;
  } catch (const FileError& error) {
    reason = error.Cause();
  } catch (const std::exception& error) {
    reason = error.what();
  }
  throw Error(FormatText("无法读取图片[%s]:%s", {PathToText(file), reason}));
}

}  // namespace

void EnsureGdiplus() {
  // Built once, on the first call. After a failed start there is no second try: each later call
  // throws again.
  static GdiplusSession session;
  if (!session.Running()) throw Error("无法启动图形库");
}

TGdipImage::~TGdipImage() {
  Take(nullptr);
}

// Takes ownership of the image and disposes of the one held before; null just empties the object.
// The size is cached here, so Width and Height need no GDI+ call.
void TGdipImage::Take(void* image) {
  if (image_) gdip::GdipDisposeImage(static_cast<Gdiplus::GpImage*>(image_));
  image_ = image;
  width_ = height_ = 0;
  if (image_) {
    UINT width = 0, height = 0;
    gdip::GdipGetImageWidth(static_cast<Gdiplus::GpImage*>(image_), &width);
    gdip::GdipGetImageHeight(static_cast<Gdiplus::GpImage*>(image_), &height);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
  }
  Changed();
}

void TGdipImage::LoadFromFile(const std::filesystem::path& file) {
  LoadPictureFile(file, [this](std::string_view bytes) { LoadFromBytes(bytes); });
}

void TGdipImage::LoadFromBytes(std::string_view bytes) {
  EnsureGdiplus();
  // The stream has its own copy of the bytes, and GDI+ holds its own reference to the stream for
  // as long as the image needs it, so both may go out of scope here.
  const std::unique_ptr<IStream, ComRelease> stream(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
  Gdiplus::GpImage* image = nullptr;
  if (!stream || gdip::GdipLoadImageFromStream(stream.get(), &image) != Gdiplus::Ok || !image) {
    throw Error("无法识别的图片格式");
  }
  // Reached only after a successful decode, so a failed load leaves the former image in place.
  Take(image);
}

void TGdipImage::Draw(TCanvas& canvas, const TRect& rect) {
  if (!image_) return;
  Gdiplus::GpGraphics* graphics = nullptr;
  if (gdip::GdipCreateFromHDC(canvas.Handle(), &graphics) != Gdiplus::Ok) return;
  // At its own size a picture keeps its exact pixels (transparent colours depend on them).
  const bool same_size = rect.Width() == width_ && rect.Height() == height_;
  gdip::GdipSetInterpolationMode(
      graphics, same_size ? Gdiplus::InterpolationModeNearestNeighbor : Gdiplus::InterpolationModeHighQualityBicubic);
  // Samples at pixel centres; otherwise a scaled picture would shift by half a source pixel.
  gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
  gdip::GdipDrawImageRectI(graphics, static_cast<Gdiplus::GpImage*>(image_), rect.Left, rect.Top, rect.Width(),
                           rect.Height());
  gdip::GdipDeleteGraphics(graphics);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  // The bytes belonged to the former graphic. LoadFromBytes therefore stores its own only after
  // calling this method.
  source_.clear();
  if (graphic_) graphic_->OnChange = [this] { Changed(); };
  Changed();
}

void TPicture::Assign(const TPicture& other) {
  if (&other == this) return;
  if (!other.graphic_) return Clear();
  // A bitmap can be changed after loading, so its present pixels are copied and not its source
  // bytes.
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(other.graphic_.get())) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(*bitmap);
    SetGraphic(std::move(copy));
  } else {
    LoadFromBytes(other.source_);
  }
}

void TPicture::LoadFromFile(const std::filesystem::path& file) {
  LoadPictureFile(file, [this](std::string_view bytes) { LoadFromBytes(bytes); });
}

// A BMP becomes a bitmap of ours; JPEG, PNG, GIF, icons and metafiles go to GDI+.
void TPicture::LoadFromBytes(std::string_view bytes) {
  std::unique_ptr<TGraphic> graphic;
  if (bytes.starts_with("BM")) {
    auto image = std::make_unique<TGdipImage>();
    image->LoadFromBytes(bytes);
    // GDI+ decodes every BMP variant; the picture is then copied into a bitmap that GDI can draw and change.
    auto bitmap = std::make_unique<TBitmap>(image->Width(), image->Height(), TPixelFormat::pf24bit);
    // Drawn at its own size, the image takes the nearest-neighbour path in Draw and is not
    // smoothed.
    image->Draw(bitmap->Canvas(), {0, 0, image->Width(), image->Height()});
    graphic = std::move(bitmap);
  } else {
    auto image = std::make_unique<TGdipImage>();
    image->LoadFromBytes(bytes);
    graphic = std::move(image);
  }
  SetGraphic(std::move(graphic));
  source_.assign(bytes);
}

void* FindGdipFontFamily(const std::string& name) {
  EnsureGdiplus();
  Gdiplus::GpFontFamily* family = nullptr;
  const std::wstring wide = ToWide(name);
  if (gdip::GdipCreateFontFamilyFromName(wide.c_str(), nullptr, &family) == Gdiplus::Ok && family) return family;
  // The name is unknown to GDI+, so the family that GDI would use in its place is tried.
  const std::wstring installed = TFont::InstalledFamily(wide);
  if (!installed.empty() && gdip::GdipCreateFontFamilyFromName(installed.c_str(), nullptr, &family) == Gdiplus::Ok &&
      family) {
    return family;
  }
  Gdiplus::GpFontFamily* generic = nullptr;
  gdip::GdipGetGenericFontFamilySansSerif(&generic);
  // The clone gives the caller a family of its own to free.
  if (generic && gdip::GdipCloneFontFamily(generic, &family) == Gdiplus::Ok) return family;
  return generic;
}

void FreeGdipFontFamily(void* family) {
  if (family) gdip::GdipDeleteFontFamily(static_cast<Gdiplus::GpFontFamily*>(family));
}

}  // namespace quorvel
