#include "base/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/encoding.h"
#include "base/error.h"
#include "base/inflate.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "base/text.h"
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

TEST(Files, ACauseReadsInWords) {
  const TempDir dir;
  const std::filesystem::path in_folder = dir / "无.ini";
  const std::filesystem::path in_no_folder = dir / "无/无.ini";
  const int unknown = static_cast<int>(std::errc::protocol_error);
  const struct {
    std::filesystem::path Path;
    FileAction Action;
    std::error_code Cause;
    std::string Words;
  } cases[] = {
      {in_folder, FileAction::kWrite, std::make_error_code(std::errc::permission_denied), "没有访问权限"},
      {in_folder, FileAction::kWrite, std::make_error_code(std::errc::device_or_resource_busy), "文件正被另一程序使用"},
      {in_folder, FileAction::kWrite, std::make_error_code(std::errc::no_space_on_device), "磁盘空间不足"},
      {in_folder, FileAction::kWrite, std::make_error_code(std::errc::read_only_file_system), "磁盘写保护"},
      {in_folder, FileAction::kRead, std::make_error_code(std::errc::io_error), "磁盘读写出错"},
      {in_folder, FileAction::kRead, std::make_error_code(std::errc::filename_too_long), "路径太长"},
      {in_folder, FileAction::kRead, std::make_error_code(std::errc::too_many_files_open), "打开的文件太多"},
      {in_folder, FileAction::kRead, std::make_error_code(std::errc::no_such_file_or_directory), "文件不存在"},
      {in_no_folder, FileAction::kRead, std::make_error_code(std::errc::no_such_file_or_directory), "路径不存在"},
      {in_folder, FileAction::kMakeFolder, std::make_error_code(std::errc::no_such_file_or_directory), "路径不存在"},
      // A code that says what stood in the way, when it has gone meanwhile.
      {in_folder, FileAction::kWrite, std::make_error_code(std::errc::is_a_directory), "此处已有同名的文件夹"},
      {in_folder, FileAction::kMakeFolder, std::make_error_code(std::errc::not_a_directory), "此处已有同名的文件"},
      {in_folder, FileAction::kRead, {unknown, std::generic_category()}, "系统错误" + std::to_string(unknown)},
  };
  for (const auto& [path, action, cause, words] : cases) {
    EXPECT_EQ(FileErrorCause(path, action, cause), words) << cause.message();
  }
}

// The systems give "access denied", "not found" or "not a directory" for what stands in the way, each its own.
TEST(Files, WhatStandsInTheWayIsNamedWhateverTheCodeSays) {
  const TempDir dir;
  dir.Write("文件夹/inside", "");
  dir.Write("文件", "x");
  dir.Write("只读.ini", "old");
  std::filesystem::permissions(dir / "只读.ini", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const std::string file_in_the_path = "路径中的[" + PathToText(dir / "文件") + "]是文件,不是文件夹";
  const struct {
    std::filesystem::path Path;
    FileAction Action;
    std::string Words;
  } cases[] = {
      {dir / "文件夹", FileAction::kRead, "此处已有同名的文件夹"},
      {dir / "文件夹", FileAction::kWrite, "此处已有同名的文件夹"},
      {dir / "文件", FileAction::kMakeFolder, "此处已有同名的文件"},
      {dir / "文件/报表", FileAction::kMakeFolder, file_in_the_path},
      {dir / "文件/报表/JS.xls", FileAction::kWrite, file_in_the_path},
      {dir / "只读.ini", FileAction::kWrite, "文件只读"},
  };
  std::vector<std::error_code> codes{
      std::make_error_code(std::errc::permission_denied), std::make_error_code(std::errc::no_such_file_or_directory),
      std::make_error_code(std::errc::is_a_directory), std::make_error_code(std::errc::not_a_directory)};
#ifdef _WIN32
  // As the runtime of Windows keeps them: access denied, path not found, the directory name is invalid.
  for (const int code : {5, 3, 267}) codes.emplace_back(code, std::system_category());
#endif
  for (const auto& [path, action, words] : cases) {
    EXPECT_EQ(PathObstacle(path, action), words) << PathToText(path);
    for (const std::error_code& code : codes) EXPECT_EQ(FileErrorCause(path, action, code), words) << code.value();
  }
  // Nothing is in the way of a file to be read that is only read-only, nor of a folder that is there.
  EXPECT_EQ(PathObstacle(dir / "只读.ini", FileAction::kRead), "");
  EXPECT_EQ(PathObstacle(dir / "文件夹", FileAction::kMakeFolder), "");
  EXPECT_EQ(PathObstacle(dir / "新/新.ini", FileAction::kWrite), "");
}

TEST(Files, EachFunctionSaysWhichFileAndWhyAndLeavesEveryFileWhole) {
  const TempDir dir;
  dir.Write("Data/FileList.ini/inside", "");
  dir.Write("Temp/8888000001", "a file in place of the folder");
  const std::string folder = "此处已有同名的文件夹";
  const std::string in_the_path = "路径中的[" + PathToText(dir / "Temp/8888000001") + "]是文件,不是文件夹";
  const auto text = [&](std::string_view pattern, std::string_view name, std::string_view cause) {
    return FormatText(pattern, {PathToText(dir / name), cause});
  };
  const struct {
    std::function<void()> Action;
    std::string Message;
  } cases[] = {
      {[&] { WriteFileAtomically(dir / "Data/FileList.ini", "new"); },
       text("无法写入文件[%s]:%s", "Data/FileList.ini", folder)},
      {[&] { AppendToFile(dir / "Data/FileList.ini", "new"); },
       text("无法写入文件[%s]:%s", "Data/FileList.ini", folder)},
      {[&] { ReadWholeFile(dir / "Data/FileList.ini"); }, text("无法读取文件[%s]:%s", "Data/FileList.ini", folder)},
      {[&] { EnsureDirectory(dir / "Temp/8888000001"); },
       text("无法创建目录[%s]:%s", "Temp/8888000001", "此处已有同名的文件")},
      {[&] { EnsureDirectory(dir / "Temp/8888000001/月报"); },
       text("无法创建目录[%s]:%s", "Temp/8888000001/月报", in_the_path)},
      {[&] { WriteFileAtomically(dir / "Temp/8888000001/JS.xls", "new"); },
       text("无法写入文件[%s]:%s", "Temp/8888000001/JS.xls", in_the_path)},
      {[&] { AppendToFile(dir / "Temp/8888000001/Update.log", "new"); },
       text("无法写入文件[%s]:%s", "Temp/8888000001/Update.log", in_the_path)},
      {[&] { ReadWholeFile(dir / "Data/无.ini"); }, text("无法读取文件[%s]:%s", "Data/无.ini", "文件不存在")},
      {[&] { ReadWholeFile(dir / "无/无.ini"); }, text("无法读取文件[%s]:%s", "无/无.ini", "路径不存在")},
  };
  for (const auto& [action, message] : cases) EXPECT_EQ(ErrorOf(action), message);
  EXPECT_EQ(dir.Read("Temp/8888000001"), "a file in place of the folder");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Data"), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Temp"), {}), 1);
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
    EXPECT_EQ(Inflate(Deflate(data) + "after", 1'000'000), data);
  }
  const std::string compressed = Deflate("some text that is cut off");
  for (size_t size = 0; size < compressed.size(); ++size) {
    EXPECT_THROW(Inflate(compressed.substr(0, size), 100), Error);
  }
  EXPECT_THROW(Inflate("not compressed", 100), Error);
}

TEST(Inflate, RefusesWhatInflatesPastItsLimitAtAnySize) {
  for (const size_t limit : {size_t{1}, size_t{65'535}, size_t{65'536}, size_t{65'537}, size_t{3'000'000}}) {
    const std::string at_limit(limit, 'b');
    EXPECT_EQ(Inflate(Deflate(at_limit), limit), at_limit) << limit;
    try {
      Inflate(Deflate(at_limit + "b"), limit);
      ADD_FAILURE() << "one byte past " << limit;
    } catch (const InputRefused& refusal) {
      EXPECT_EQ(refusal.what(), "解压后超过" + SizeText(limit));
    }
  }
  // A bomb: a few kilobytes that would be 60 MB, refused within the limit's room.
  const std::string bomb = Deflate(std::string(60 * 1024 * 1024, '\0'));
  EXPECT_LT(bomb.size(), 70'000u);
  EXPECT_THROW(Inflate(bomb, 4 * 1024 * 1024), InputRefused);
  // A damaged stream stays an error of its own kind, also past the limit's first room.
  const std::string damaged = Deflate(std::string(200'000, 'c')).substr(0, 100);
  try {
    Inflate(damaged, 4 * 1024 * 1024);
    ADD_FAILURE() << "a cut stream";
  } catch (const InputRefused&) {
    ADD_FAILURE() << "a cut stream is no refusal";
  } catch (const Error&) {
  }
  EXPECT_EQ(SizeText(4 * 1024 * 1024), "4MB");
  EXPECT_EQ(SizeText(1024), "1KB");
  EXPECT_EQ(SizeText(1000), "1000字节");
}

}  // namespace
}  // namespace quorvel
