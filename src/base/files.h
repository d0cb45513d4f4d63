// Whole files in and out, and the rule for file names that come from outside. Failures throw an Error that names the
// file and the cause in words.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/error.h"

namespace quorvel {

// The causes of failed file operations, in the words that every message about a file uses.
namespace file_cause {
constexpr std::string_view kFolderInTheWay = "此处已有同名的文件夹";
constexpr std::string_view kFileInTheWay = "此处已有同名的文件";
// %s: the file that stands where one of the path's folders should be.
constexpr std::string_view kFileInThePath = "路径中的[%s]是文件,不是文件夹";
constexpr std::string_view kReadOnly = "文件只读";
constexpr std::string_view kInUse = "文件正被另一程序使用";
constexpr std::string_view kNoAccess = "没有访问权限";
constexpr std::string_view kDiskFull = "磁盘空间不足";
constexpr std::string_view kFileNotFound = "文件不存在";
constexpr std::string_view kPathNotFound = "路径不存在";
constexpr std::string_view kDriveNotFound = "驱动器不存在";
constexpr std::string_view kDiskNotReady = "磁盘未就绪";
constexpr std::string_view kWriteProtected = "磁盘写保护";
constexpr std::string_view kDiskError = "磁盘读写出错";
constexpr std::string_view kNameInvalid = "文件名无效";
constexpr std::string_view kPathTooLong = "路径太长";
constexpr std::string_view kFileExists = "文件已存在";
constexpr std::string_view kFileTooLarge = "文件太大";
constexpr std::string_view kFolderNotEmpty = "文件夹不是空的";
constexpr std::string_view kTooManyOpen = "打开的文件太多";
constexpr std::string_view kNoMemory = "内存不足";
// %s: the system's code, for a cause without words of its own.
constexpr std::string_view kUnknown = "系统错误%s";
}  // namespace file_cause

// The words for a code of the Windows system when it is a common cause of failed file operations; empty for the others.
// Here rather than beside the other Windows calls, because the C runtime of Windows reports these codes too.
std::string_view WindowsCauseWords(uint32_t code);

// A failed file operation. Its message names the file and the cause; the cause is kept apart for messages that name the
// file in their own way.
class FileError : public Error {
 public:
  FileError(const std::string& message, std::string cause) : Error(message), cause_(std::move(cause)) {}
  const std::string& Cause() const { return cause_; }

 private:
  std::string cause_;
};

// What a file operation on a path was for, which decides how its failure reads.
enum class FileAction { kRead, kWrite, kMakeFolder };

// What stands in the way of the action at the path, in words: a folder in place of the file, a file in place of the
// folder or of one of the path's folders, a read-only file to be written. Empty when nothing does.
std::string PathObstacle(const std::filesystem::path& path, FileAction action);
// Why the action on the path failed, in words. Where the code alone does not tell (the systems answer "access denied",
// "not found" or "not a directory" for what stands in the way), the path is looked at.
std::string FileErrorCause(const std::filesystem::path& path, FileAction action, std::error_code cause);

bool FileExists(const std::filesystem::path& path);
// Also makes the parents that are missing.
void EnsureDirectory(const std::filesystem::path& path);

std::string ReadWholeFile(const std::filesystem::path& path);
void ReadFileInBlocks(const std::filesystem::path& path, const std::function<void(std::string_view)>& on_block);

// Writes a draft beside the target and renames it over the target, so that the target is always whole: the old file or
// the new one. The draft is made new under a name drawn at random, which no other writer holds, and it is gone when
// this returns; the first write into a folder in a process clears the drafts that were left there.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// A failed append is cut back off, so that a log keeps whole lines.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Whether the file name is one that WriteFileAtomically gives its drafts, and no other file has.
bool IsDraftName(const std::filesystem::path& name);
// Removes the drafts in the folder that a killed or failed writer left; one that a live writer holds stays (Windows
// deletes no open file). Nothing else is touched, and nothing fails.
void ClearDrafts(const std::filesystem::path& folder);

// Whether the GBK name, put after a directory, names an ordinary file directly inside that directory.
bool IsPlainFileName(std::string_view name);

}  // namespace quorvel
