/*
 * Loads pictures from real files and checks fonts through the handles the system makes for them.
 * The picture tests write their own samples into a temporary folder, by GDI+, byte by byte or by
 * recording a metafile, then load them and compare pixels after drawing into a bitmap. Failed
 * loads are judged by the text of the error. The font tests read attributes back from the handle
 * and count change notices on the way.
 */
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "toolkit/gdiplus.h"

#include "base/encoding.h"
#include "base/error.h"
#include "support/portable/helpers.h"
#include "support/portable/temp_dir.h"
#include "toolkit/picture.h"

namespace quorvel {
namespace {

namespace gdip = Gdiplus::DllExports;

// A 4 x 3 picture: red on the left half, blue on the right, saved by GDI+ in the format of the MIME type.
void SaveSample(const std::filesystem::path& file, const wchar_t* mime) {
  // GDI+ has to be running before its flat functions are called.
  EnsureGdiplus();
  UINT count = 0, size = 0;
  gdip::GdipGetImageEncodersSize(&count, &size);
  // The size covers more than `count` entries: the strings they point to, MimeType among them, lie
  // in the same block. So the buffer must outlive the last use of `encoder`.
  std::vector<char> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  gdip::GdipGetImageEncoders(count, size, encoders);
  const auto* encoder = std::find_if(encoders, encoders + count,
                                     [&](const auto& codec) { return std::wcscmp(codec.MimeType, mime) == 0; });
  ASSERT_NE(encoder, encoders + count);
  TBitmap bitmap(4, 3, TPixelFormat::pf24bit);
  bitmap.Canvas().Brush().SetColor(clRed);
  bitmap.Canvas().FillRect({0, 0, 2, 3});
  bitmap.Canvas().Brush().SetColor(clBlue);
  bitmap.Canvas().FillRect({2, 0, 4, 3});
  Gdiplus::GpBitmap* image = nullptr;
  gdip::GdipCreateBitmapFromHBITMAP(bitmap.Handle(), nullptr, &image);
  ASSERT_EQ(gdip::GdipSaveImageToFile(image, file.wstring().c_str(), &encoder->Clsid, nullptr), Gdiplus::Ok);
  gdip::GdipDisposeImage(image);
}

// Draws the graphic at its own size on a fresh bitmap, so the same check serves bitmaps, JPEGs and
// icons. The picture must already hold a graphic, because the pointer is dereferenced.
TColor Drawn(TPicture& picture, int x, int y) {
  TBitmap target(picture.Width(), picture.Height());
  target.Canvas().StretchDraw({0, 0, picture.Width(), picture.Height()}, *picture.Graphic());
  return target.Canvas().Pixel(x, y);
}

TEST(Picture, LoadsBmpPngJpegIconsAndMetafiles) {
  const TempDir dir;
  SaveSample(dir / "样本.png", L"image/png");
  SaveSample(dir / "样本.bmp", L"image/bmp");
  SaveSample(dir / "样本.jpg", L"image/jpeg");
  for (const char* name : {"样本.png", "样本.bmp"}) {
    TPicture picture;
    picture.LoadFromFile(dir / name);
    ASSERT_EQ(picture.Width(), 4) << name;
    EXPECT_EQ(picture.Height(), 3);
    EXPECT_EQ(Drawn(picture, 0, 0), clRed) << name;
    EXPECT_EQ(Drawn(picture, 3, 2), clBlue) << name;
  }
  TPicture bmp;
  bmp.LoadFromFile(dir / "样本.bmp");
  EXPECT_NE(dynamic_cast<TBitmap*>(bmp.Graphic()), nullptr);
  TPicture jpeg;
  jpeg.LoadFromFile(dir / "样本.jpg");
  EXPECT_EQ(jpeg.Width(), 4);
  // The low byte of a colour is its red part.
  EXPECT_GT(Drawn(jpeg, 0, 1) & 0xFF, 0xA0);  // lossy, but red stays red

  // An icon file of 16 x 16, all green and opaque, and a metafile with a filled rectangle.
  std::string icon("\0\0\1\0\1\0", 6);
  // Low byte first, as the icon format stores numbers: add(22, 4) appends 16 00 00 00 in hex.
  const auto add = [&icon](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) icon += static_cast<char>(value >> (8 * i));
  };
  // 40 bytes of header, 1024 of pixels and 64 of mask make 1128. A mask row needs 2 bytes for its
  // 16 bits but is padded to 4.
  const uint32_t image_size = 40 + 16 * 16 * 4 + 16 * 4;
  // The directory entry takes 16 bytes. Its last field, 22, is where the image starts: 6 bytes of
  // file header plus this entry.
  add(16, 1), add(16, 1), add(0, 1), add(0, 1), add(1, 2), add(32, 2), add(image_size, 4), add(22, 4);
  // The height reads 32 because it counts the colour rows and the mask rows together.
  add(40, 4), add(16, 4), add(32, 4), add(1, 2), add(32, 2), add(0, 4), add(16 * 16 * 4, 4), add(0, 16);
  for (int i = 0; i < 16 * 16; ++i) add(0xFF00C000, 4);
  icon.append(16 * 4, '\0');
  dir.Write("图标.ico", icon);
  TPicture ico;
  ico.LoadFromFile(dir / "图标.ico");
  ASSERT_EQ(ico.Width(), 16);
  EXPECT_EQ(Drawn(ico, 8, 8), 0x00C000);

  const HDC recorder = CreateEnhMetaFileW(nullptr, (dir / "画.emf").wstring().c_str(), nullptr, nullptr);
  const HBRUSH brush = CreateSolidBrush(0x0000FF);
  const RECT area{0, 0, 40, 20};
  FillRect(recorder, &area, brush);
  DeleteObject(brush);
  // Closing finishes the file and returns a handle; deleting that handle leaves the file on disk,
  // ready to load.
  DeleteEnhMetaFile(CloseEnhMetaFile(recorder));
  TPicture metafile;
  metafile.LoadFromFile(dir / "画.emf");
  EXPECT_GT(metafile.Width(), 0);
  TBitmap target(40, 20);
  target.Canvas().StretchDraw({0, 0, 40, 20}, *metafile.Graphic());
  EXPECT_EQ(target.Canvas().Pixel(20, 10), 0x0000FF);
}

TEST(Picture, ReportsFilesItCannotRead) {
  const TempDir dir;
  TPicture picture;
  EXPECT_EQ(ErrorOf([&] { picture.LoadFromFile(dir / "无.png"); }),
            "无法读取图片[" + PathToText(dir / "无.png") + "]:文件不存在");
  dir.Write("坏.png", "not a picture");
  // Position 0 means the message starts with this text; what follows is left open.
  EXPECT_EQ(ErrorOf([&] { picture.LoadFromFile(dir / "坏.png"); }).find("无法读取图片"), 0u);
  EXPECT_TRUE(picture.Empty());
}

TEST(Fonts, AMissingFamilyFallsBackInGdiAndGdiplus) {
  EXPECT_FALSE(TFont::InstalledFamily(L"No Such Family 42").empty());
  EXPECT_EQ(TFont::InstalledFamily(L"Arial").empty(), false);
  // The family comes as an untyped pointer and has to be given back through FreeGdipFontFamily.
  void* family = FindGdipFontFamily("No Such Family 42");
  ASSERT_NE(family, nullptr);
  WCHAR name[LF_FACESIZE] = {};
  gdip::GdipGetFamilyName(static_cast<Gdiplus::GpFontFamily*>(family), name, LANG_NEUTRAL);
  EXPECT_NE(std::wstring(name), L"");
  FreeGdipFontFamily(family);
}

TEST(Fonts, PitchAndCharacterSetMakeTheHandleAndTellTheOwner) {
  TFont font;
  int changes = 0;
  font.OnChange = [&] { ++changes; };
  // Asks for the handle anew on each call, so it sees the attributes set since the last one.
  const auto made = [&] {
    LOGFONTW made{};
    GetObjectW(font.Handle(), sizeof(made), &made);
    return made;
  };
  EXPECT_EQ(made().lfCharSet, DEFAULT_CHARSET);
  // The low two bits hold the pitch; the higher ones hold the font family.
  EXPECT_EQ(made().lfPitchAndFamily & 3, DEFAULT_PITCH);

  font.SetPitch(TFontPitch::fpFixed);
  font.SetCharset(GB2312_CHARSET);
  font.SetCharset(GB2312_CHARSET);
  // Three calls but two notices: setting the same character set again changes nothing.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(made().lfPitchAndFamily & 3, FIXED_PITCH);
  EXPECT_EQ(made().lfCharSet, GB2312_CHARSET);
  // The system draws with the set that was asked for.
  const WindowDC screen(nullptr);
  {
    const SelectGuard selected(screen.Get(), font.Handle());
    EXPECT_EQ(GetTextCharset(screen.Get()), GB2312_CHARSET);
  }

  TFont copy;
  copy.Assign(font);
  EXPECT_TRUE(copy.SameAs(font));
  EXPECT_EQ(copy.Pitch(), TFontPitch::fpFixed);
  EXPECT_EQ(copy.Charset(), GB2312_CHARSET);
  copy.SetPitch(TFontPitch::fpVariable);
  EXPECT_FALSE(copy.SameAs(font));
  font.Assign(copy);
  // Changes to `copy` did not count here; the one assignment back adds a single notice, and the
  // handler of `font` survives it.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(made().lfPitchAndFamily & 3, VARIABLE_PITCH);
}

}  // namespace
}  // namespace quorvel
