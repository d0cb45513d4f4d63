#include <gtest/gtest.h>

#include "base/error.h"
#include "base/numbers.h"
#include "formats/xml_document.h"
#include "support/portable/temp_dir.h"
#include "windows/trade_login/login_layout.h"

namespace quorvel {
namespace {

constexpr char kKey[] = "Mox8831";

TEST(LayoutValues, Colours) {
  const std::pair<const char*, std::optional<TColor>> cases[] = {
      {"clFuchsia", 0xFF00FF},
      {"CLOLIVE", 0x008080},
      {"clBtnFace", static_cast<TColor>(0xFF00000F)},
      {"clMenuBar", static_cast<TColor>(0xFF00001E)},
      {"clNone", 0x1FFFFFFF},
      {"$0080FF", 0x0080FF},
      {"255", 255},
      {" clRed ", 0x0000FF},
      {"clOrange", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, color] : cases) EXPECT_EQ(ColorFromText(text), color) << text;
}

TEST(LayoutValues, BooleanAndVisibilityTexts) {
  EXPECT_TRUE(BooleanFromText("TRUE"));
  EXPECT_FALSE(BooleanFromText("false"));
  EXPECT_TRUE(BooleanFromText("2"));
  EXPECT_FALSE(BooleanFromText("0"));
  EXPECT_THROW(BooleanFromText("yes"), Error);
  EXPECT_TRUE(VisibleFromText("true"));
  EXPECT_FALSE(VisibleFromText("1"));
  EXPECT_FALSE(VisibleFromText(""));
}

TEST(LayoutValues, FontTexts) {
  const TFontText full = ParseFontText("宋体, 10 ;bi,2,clRed,GB2312_CHARSET,ignored");
  EXPECT_EQ(full.Name, "宋体");
  EXPECT_EQ(full.Size, 10);
  EXPECT_EQ(full.Style, fsBold | fsItalic);
  EXPECT_EQ(full.Pitch, 2);
  EXPECT_EQ(full.Color, 0x0000FF);
  EXPECT_EQ(full.Charset, 134);

  // Three separators: name and size stay, the style is cleared.
  const TFontText empty = ParseFontText(",,,");
  EXPECT_FALSE(empty.Name);
  EXPECT_FALSE(empty.Size);
  EXPECT_EQ(empty.Style, 0);
  // An unknown colour ends the reading there.
  const TFontText stopped = ParseFontText("Arial,x,US,,clOrange,134");
  EXPECT_EQ(stopped.Name, "Arial");
  EXPECT_FALSE(stopped.Size);
  EXPECT_EQ(stopped.Style, fsUnderline | fsStrikeOut);
  EXPECT_FALSE(stopped.Color);
  EXPECT_FALSE(stopped.Charset);

  TFont font;
  font.SetName("Tahoma");
  font.SetSize(9);
  font.SetStyle(fsBold);
  font.SetPitch(TFontPitch::fpVariable);
  ApplyFontText(font, ParseFontText(";12"));
  EXPECT_EQ(font.Name(), "Tahoma");
  EXPECT_EQ(font.Size(), 12);
  EXPECT_EQ(font.Style(), fsBold);
  EXPECT_EQ(font.Pitch(), TFontPitch::fpVariable);
  EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);

  // Every field reaches the font, pitch and character set included.
  ApplyFontText(font, full);
  EXPECT_EQ(font.Name(), "宋体");
  EXPECT_EQ(font.Size(), 10);
  EXPECT_EQ(font.Style(), fsBold | fsItalic);
  EXPECT_EQ(font.Pitch(), TFontPitch::fpFixed);
  EXPECT_EQ(font.Color(), 0x0000FF);
  EXPECT_EQ(font.Charset(), GB2312_CHARSET);
  ApplyFontText(font, ParseFontText(",,,1,,ANSI_CHARSET"));
  EXPECT_EQ(font.Pitch(), TFontPitch::fpVariable);
  EXPECT_EQ(font.Charset(), ANSI_CHARSET);
}

TEST(LayoutValues, RowsMatchInAnyLetterCase) {
  const TLayoutRow* row = FindLayoutRow("edit", "userid");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Control, TLoginControl::UserID);
  EXPECT_EQ(FindLayoutRow("CheckBox", "HideID")->DefaultVisible, "False");
  EXPECT_EQ(FindLayoutRow("Button", "OffLine")->Routine, TLayoutRoutine::PictureButton);
  EXPECT_EQ(FindLayoutRow("Label", "UserID"), nullptr);
}

// Records what the reader asks of the window.
class TTargetProbe final : public ILoginLayoutTarget {
 public:
  std::vector<std::string> Calls;
  void SetLoginMode(int mode) override { Calls.push_back("mode " + std::to_string(mode)); }
  void SetTransparent(bool transparent) override { Calls.push_back(transparent ? "transparent" : "opaque"); }
  void SetKeyColor(TColor color) override { Calls.push_back("key " + std::to_string(color)); }
  void LoadBackground(const std::filesystem::path& picture) override {
    Calls.push_back("background " + picture.filename().string());
  }
  void ApplyControl(const TLayoutRow& row, const TLayoutElement& element) override {
    Calls.push_back(std::string(row.ID) + " " + std::to_string(element.Integer("Left")));
    if (element.Node().ReadAttributeString("FrameColor") != "") element.Color("FrameColor");
  }
};

struct LoginLayout : ::testing::Test {
  TempDir Directory;
  TTargetProbe Target;
  bool Load() { return LoadLoginLayout(Directory.Path(), Directory / "Images/", kKey, Target); }
};

TEST_F(LoginLayout, AppliesTheRootThenEachMatchingChildInOrder) {
  Directory.Write("Images/Login_bk.jpg", "picture");
  Directory.Write("LoginUI.xml",
                  "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
                  "<Login LoginMode=\"x\" Transparent=\"TRUE\" TransparentColor=\"clLime\">"
                  "<!-- comment --><edit ID=\"password\" Left=\"1\"/><Unknown ID=\"UserID\"/>"
                  "<Button ID=\"Exit\" Left=\"3\"/><Edit ID=\"Password\" Left=\"2\"/></Login>");
  EXPECT_TRUE(Load());
  EXPECT_EQ(Target.Calls, (std::vector<std::string>{"mode 0", "transparent", "key 65280", "background Login_bk.jpg",
                                                    "Password 1", "Exit 3", "Password 2"}));
}

TEST_F(LoginLayout, AMissingPictureIsSkippedAndABadValueStopsWhereItStands) {
  Directory.Write("LoginUI.xml",
                  "<Login LoginMode=\"2\" BKPicture=\"none.png\"><Edit ID=\"UserID\" Left=\"5\"/>"
                  "<Edit ID=\"VerifyCode\" Left=\"6\" FrameColor=\"clOrange\"/><Edit ID=\"Password\"/></Login>");
  try {
    Load();
    FAIL() << "no conversion error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "“clOrange”不是有效的颜色");
  }
  EXPECT_EQ(Target.Calls, (std::vector<std::string>{"mode 2", "opaque", "UserID 5", "VerifyCode 6"}));
}

TEST_F(LoginLayout, ScrambledDamagedAndMissingFiles) {
  EXPECT_FALSE(Load());
  EXPECT_TRUE(Target.Calls.empty());

  std::string bytes = "<Login LoginMode=\"1\"><Label ID=\"Register\" Left=\"9\"/></Login>";
  ScrambleXml(bytes, kKey);
  std::string file = "XML" + LittleEndianBytes(XmlChecksum(bytes)) + bytes;
  Directory.Write("LoginUI.xml", file);
  EXPECT_TRUE(Load());
  EXPECT_EQ(Target.Calls, (std::vector<std::string>{"mode 1", "opaque", "Register 9"}));

  Target.Calls.clear();
  file[10] ^= 1;
  Directory.Write("LoginUI.xml", file);
  EXPECT_THROW(Load(), Error);
  EXPECT_TRUE(Target.Calls.empty());

  Directory.Write("LoginUI.xml", "<Login><Edit ID=\"UserID\"");
  EXPECT_THROW(Load(), Error);
  EXPECT_TRUE(Target.Calls.empty());
}

}  // namespace
}  // namespace quorvel
