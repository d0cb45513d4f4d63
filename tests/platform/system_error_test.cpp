#include "platform/system_error.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/unique_handle.h"
#include "support/portable/helpers.h"
#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

TEST(SystemError, TheCommonCausesReadInWordsAndTheOthersKeepTheirCode) {
  const struct {
    DWORD Code;
    std::string Text;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, "文件不存在"},
      {ERROR_PATH_NOT_FOUND, "路径不存在"},
      {ERROR_ACCESS_DENIED, "没有访问权限"},
      {ERROR_SHARING_VIOLATION, "文件正被另一程序使用"},
      {ERROR_LOCK_VIOLATION, "文件正被另一程序使用"},
      {ERROR_DISK_FULL, "磁盘空间不足"},
      {ERROR_HANDLE_DISK_FULL, "磁盘空间不足"},
      {ERROR_WRITE_PROTECT, "磁盘写保护"},
      {ERROR_NOT_READY, "磁盘未就绪"},
      {ERROR_INVALID_NAME, "文件名无效"},
      {ERROR_FILENAME_EXCED_RANGE, "路径太长"},
      {ERROR_ALREADY_EXISTS, "文件已存在"},
      {ERROR_DIRECTORY, "此处已有同名的文件"},
      // WinHTTP's time-out, which has no description of the system's.
      {12002, "系统错误12002"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(SystemErrorText(code), text) << code;
  // Where the system describes a cause of another kind, its words come with the code.
  EXPECT_TRUE(SystemErrorText(WSAECONNREFUSED).ends_with("(10061)")) << SystemErrorText(WSAECONNREFUSED);
  EXPECT_EQ(ErrorOf([] { ThrowSystemError("CreateFile", ERROR_SHARING_VIOLATION); }),
            "CreateFile: 文件正被另一程序使用");
}

// Another program that holds a file open, and lets others only read it.
UniqueKernelHandle Hold(const std::filesystem::path& path) {
  UniqueKernelHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_NE(file.Get(), INVALID_HANDLE_VALUE);
  return file;
}

// The runtime answers "access denied" for a file held open; the message tells it from a file that may not be opened.
TEST(SystemError, AFileHeldOpenByAnotherProgramIsNamedSo) {
  const TempDir dir;
  const std::filesystem::path held = dir.Write("FileList.ini", "old");
  const UniqueKernelHandle holder = Hold(held);
  const std::string cause = "]:文件正被另一程序使用";
  EXPECT_TRUE(ErrorOf([&] { WriteFileAtomically(held, "new"); }).ends_with(cause));
  EXPECT_TRUE(ErrorOf([&] { AppendToFile(held, "new"); }).ends_with(cause));
  EXPECT_EQ(dir.Read("FileList.ini"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace quorvel
