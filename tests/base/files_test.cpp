#include "base/files.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/error.h"
#include "base/inflate.h"
#include "base/ini_file.h"
#include "support/portable/helpers.h"
#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

TEST(Files, OnlyNamesInsideTheDirectoryArePlain) {
  for (const char* name : {"Ware.Dat", "誠.Dat", "億", "a b.c", "..a", "COM10", "console.ini"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
  for (const char* name : {"", ".", "..", ".. ", "a\\b", "誠\\b", "a/b", "C:a", "a:b", "NUL", "nul.txt", "com1 .Dat",
                           "LPT9", "a.", "a*", "a\nb", "a\xD5"}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
}

TEST(Files, AWriteReplacesTheFileOrLeavesNothingBehind) {
  const TempDir dir;
  dir.Write("誠.Dat", "old");
  const std::string large(200'000, 'x');
  WriteFileAtomically(dir / "誠.Dat", large);
  EXPECT_EQ(dir.Read("誠.Dat"), large);

  dir.Write("占用/inside", "");
  EXPECT_NE(ErrorOf([&] { WriteFileAtomically(dir / "占用", "new"); }).find("占用"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
  // A read-only file stays as it was, with the cause in the error.
  dir.Write("只读.ini", "old");
  std::filesystem::permissions(
      dir / "只读.ini",
      std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
      std::filesystem::perm_options::remove);
  EXPECT_NE(ErrorOf([&] { WriteFileAtomically(dir / "只读.ini", "new"); }).find("文件只读"), std::string::npos);
  EXPECT_EQ(dir.Read("只读.ini"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
  EXPECT_THROW(dir.Read("missing"), Error);

  EnsureDirectory(dir / "一/二/");
  EnsureDirectory(dir / "一/二/");
  AppendToFile(dir / "一/二/log", "a\n");
  AppendToFile(dir / "一/二/log", "b");
  EXPECT_EQ(dir.Read("一/二/log"), "a\nb");
}

// 乚 is 81 5D: its trail byte is a closing bracket.
TEST(IniFile, ReadsByTheSystemsRules) {
  const IniFile ini = IniFile::FromBytes(
      "Lost=1\n [ News ] \n;Off=1\nTitle = 公告 \ntitle=second\nEmpty=\nQuoted=\" a \"\nOn=2\nWord=True\nBare\n"
      " = 空键 \n[乚]\nKey=1\n;=注释\nBare");
  EXPECT_EQ(ini.ReadString("NEWS", "TITLE"), "公告");
  EXPECT_EQ(ini.ReadVerbatim("News", "Title"), " 公告 ");
  EXPECT_EQ(ini.ReadString("News", "Empty", "fallback"), "");
  EXPECT_EQ(ini.ReadString("News", "Key", "fallback"), "fallback");
  EXPECT_EQ(ini.ReadString("News", "Quoted"), " a ");
  EXPECT_TRUE(ini.ReadBool("News", "On", false));
  EXPECT_FALSE(ini.ReadBool("News", "Word", false));
  EXPECT_EQ(ini.ReadSection("News").size(), 6u);
  EXPECT_EQ(ini.ReadInteger("乚", "Key", 0), 1);
  // A line "=value" is the empty key; a comment and a line without "=" are none.
  EXPECT_EQ(ini.ReadString("News", "", "fallback"), "空键");
  EXPECT_EQ(ini.ReadString("乚", "", "fallback"), "fallback");
}

TEST(IniFile, AWriteKeepsTheOtherLinesAndTheEncoding) {
  const TempDir dir;
  const std::string head = std::string(kUtf8ByteOrderMark) + "; \xE0\xB8\x81\r\n";
  IniFile ini(dir.Write("a.ini", head + ToUtf8("[A]\r\nname=旧\r\n\r\n[B]\r\nx=1")));
  EXPECT_EQ(ini.ReadString("A", "Name"), "旧");
  ini.WriteString("a", "Name", "新");
  ini.WriteString("A", "Line", "1\n[Evil]");
  ini.WriteBool("C", "On", true);
  ini.Save();
  EXPECT_EQ(dir.Read("a.ini"), head + ToUtf8("[A]\r\nName=新\r\nLine=1 [Evil]\r\n\r\n[B]\r\nx=1\r\n[C]\r\nOn=1\r\n"));
}

TEST(Inflate, GivesTheWholeDataOrThrows) {
  for (const size_t size : {0, 100, 65'536, 1'000'000}) {
    const std::string data(size, 'q');
    EXPECT_EQ(Inflate(Deflate(data) + "after"), data);
  }
  const std::string compressed = Deflate("some text that is cut off");
  for (size_t size = 0; size < compressed.size(); ++size) EXPECT_THROW(Inflate(compressed.substr(0, size)), Error);
  EXPECT_THROW(Inflate("not compressed"), Error);
}

}  // namespace
}  // namespace quorvel
