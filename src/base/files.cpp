#include "base/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "base/encoding.h"
#include "base/error.h"
#include "base/scope_exit.h"
#include "base/text.h"

namespace quorvel {
namespace {

constexpr size_t kBlockSize = size_t{64} * 1024;
constexpr std::string_view kCannotRead = "无法读取文件[%s]:%s";
constexpr std::string_view kCannotWrite = "无法写入文件[%s]:%s";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Before a call of the C runtime, so that the cause read after it is that call's.
void ClearLastError() {
  errno = 0;
#ifdef _WIN32
  _doserrno = 0;
#endif
}

// The system's own code where the runtime keeps it, which tells more than errno: a file held open by another program
// and one that may not be opened both give EACCES.
std::error_code LastError() {
#ifdef _WIN32
  if (_doserrno != 0) return {static_cast<int>(_doserrno), std::system_category()};
#endif
  return {errno, std::generic_category()};
}

// The causes that need no look at the path. A code of Windows compares equal to the condition that the standard library
// maps it to, which also tells what stands in the way.
struct CauseWords {
  std::errc Cause;
  std::string_view Words;
};
constexpr std::array kCauseWords{
    CauseWords{std::errc::permission_denied, file_cause::kNoAccess},
    CauseWords{std::errc::operation_not_permitted, file_cause::kNoAccess},
    CauseWords{std::errc::device_or_resource_busy, file_cause::kInUse},
    CauseWords{std::errc::text_file_busy, file_cause::kInUse},
    CauseWords{std::errc::no_lock_available, file_cause::kInUse},
    CauseWords{std::errc::no_space_on_device, file_cause::kDiskFull},
    CauseWords{std::errc::read_only_file_system, file_cause::kWriteProtected},
    CauseWords{std::errc::io_error, file_cause::kDiskError},
    CauseWords{std::errc::no_such_device, file_cause::kDiskNotReady},
    CauseWords{std::errc::no_such_device_or_address, file_cause::kDiskNotReady},
    CauseWords{std::errc::filename_too_long, file_cause::kPathTooLong},
    CauseWords{std::errc::invalid_argument, file_cause::kNameInvalid},
    CauseWords{std::errc::file_exists, file_cause::kFileExists},
    CauseWords{std::errc::file_too_large, file_cause::kFileTooLarge},
    CauseWords{std::errc::directory_not_empty, file_cause::kFolderNotEmpty},
    CauseWords{std::errc::too_many_files_open, file_cause::kTooManyOpen},
    CauseWords{std::errc::too_many_files_open_in_system, file_cause::kTooManyOpen},
    CauseWords{std::errc::not_enough_memory, file_cause::kNoMemory},
    CauseWords{std::errc::is_a_directory, file_cause::kFolderInTheWay},
    CauseWords{std::errc::not_a_directory, file_cause::kFileInTheWay},
};

// The codes of Windows, which the runtime keeps beside errno, with their names in the system's headers.
struct CodeWords {
  uint32_t Code;
  std::string_view Words;
};
constexpr std::array kWindowsCodeWords{
    CodeWords{2, file_cause::kFileNotFound},      // ERROR_FILE_NOT_FOUND
    CodeWords{3, file_cause::kPathNotFound},      // ERROR_PATH_NOT_FOUND
    CodeWords{4, file_cause::kTooManyOpen},       // ERROR_TOO_MANY_OPEN_FILES
    CodeWords{5, file_cause::kNoAccess},          // ERROR_ACCESS_DENIED
    CodeWords{8, file_cause::kNoMemory},          // ERROR_NOT_ENOUGH_MEMORY
    CodeWords{14, file_cause::kNoMemory},         // ERROR_OUTOFMEMORY
    CodeWords{15, file_cause::kDriveNotFound},    // ERROR_INVALID_DRIVE
    CodeWords{19, file_cause::kWriteProtected},   // ERROR_WRITE_PROTECT
    CodeWords{21, file_cause::kDiskNotReady},     // ERROR_NOT_READY
    CodeWords{23, file_cause::kDiskError},        // ERROR_CRC
    CodeWords{29, file_cause::kDiskError},        // ERROR_WRITE_FAULT
    CodeWords{30, file_cause::kDiskError},        // ERROR_READ_FAULT
    CodeWords{32, file_cause::kInUse},            // ERROR_SHARING_VIOLATION
    CodeWords{33, file_cause::kInUse},            // ERROR_LOCK_VIOLATION
    CodeWords{39, file_cause::kDiskFull},         // ERROR_HANDLE_DISK_FULL
    CodeWords{80, file_cause::kFileExists},       // ERROR_FILE_EXISTS
    CodeWords{112, file_cause::kDiskFull},        // ERROR_DISK_FULL
    CodeWords{123, file_cause::kNameInvalid},     // ERROR_INVALID_NAME
    CodeWords{145, file_cause::kFolderNotEmpty},  // ERROR_DIR_NOT_EMPTY
    CodeWords{161, file_cause::kNameInvalid},     // ERROR_BAD_PATHNAME
    CodeWords{183, file_cause::kFileExists},      // ERROR_ALREADY_EXISTS
    CodeWords{206, file_cause::kPathTooLong},     // ERROR_FILENAME_EXCED_RANGE
    CodeWords{223, file_cause::kFileTooLarge},    // ERROR_FILE_TOO_LARGE
    CodeWords{267, file_cause::kFileInTheWay},    // ERROR_DIRECTORY: a file where a folder is asked for
    CodeWords{1224, file_cause::kInUse},          // ERROR_USER_MAPPED_FILE
};

// The codes that the systems give for several causes, among them what stands in the way at the path.
bool IsAmbiguous(std::error_code cause) {
  return cause == std::errc::permission_denied || cause == std::errc::no_such_file_or_directory ||
         cause == std::errc::is_a_directory || cause == std::errc::not_a_directory || cause == std::errc::file_exists;
}

[[noreturn]] void Fail(std::string_view pattern, const std::filesystem::path& path, FileAction action,
                       std::error_code cause = LastError()) {
  std::string words = FileErrorCause(path, action, cause);
  const std::string message = FormatText(pattern, {PathToText(path), words});
  throw FileError(message, std::move(words));
}

File Open(const std::filesystem::path& path, const char* mode) {
  ClearLastError();
#ifdef _WIN32
  return File(_wfopen(path.c_str(), ToWide(mode).c_str()));
#else
  return File(std::fopen(path.c_str(), mode));
#endif
}

// A rename over a file that another program holds open is refused as "access denied", without the system's code.
// Opening the file for update, which changes nothing in it, tells the two apart.
bool HeldByAnotherProgram([[maybe_unused]] const std::filesystem::path& path) {
#ifdef _WIN32
  return !Open(path, "r+b") && LastError() == std::errc::device_or_resource_busy;
#else
  return false;
#endif
}

// A file that did not open keeps the cause of its opening.
bool WriteAll(const File& file, std::string_view bytes) {
  if (!file) return false;
  ClearLastError();
  return (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file.get()) == 1) && std::fflush(file.get()) == 0;
}

bool ForceToDisk(const File& file) {
#ifdef _WIN32
  return _commit(_fileno(file.get())) == 0;
#else
  return fsync(fileno(file.get())) == 0;
#endif
}

// Windows takes these for devices in every directory and with any extension.
bool IsDeviceName(std::string_view name) {
  constexpr std::array kDevices{"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
  const std::string stem = UpperCase(TrimView(name.substr(0, name.find('.'))));
  const bool numbered = stem.size() == 4 && IsDigit(stem[3]) && (stem.starts_with("COM") || stem.starts_with("LPT"));
  return numbered || std::ranges::find(kDevices, stem) != kDevices.end();
}

}  // namespace

std::string_view WindowsCauseWords(uint32_t code) {
  const auto found = std::ranges::find(kWindowsCodeWords, code, &CodeWords::Code);
  return found == kWindowsCodeWords.end() ? std::string_view() : found->Words;
}

std::string PathObstacle(const std::filesystem::path& path, FileAction action) {
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (action == FileAction::kMakeFolder) {
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
      return std::string(file_cause::kFileInTheWay);
    }
  } else if (std::filesystem::is_directory(status)) {
    return std::string(file_cause::kFolderInTheWay);
  } else if (action == FileAction::kWrite && std::filesystem::is_regular_file(status) &&
             (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
    return std::string(file_cause::kReadOnly);
  }
  // The nearest folder of the path that is there decides: a file in its place stands in the way.
  for (std::filesystem::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    const std::filesystem::file_status found = std::filesystem::status(folder, ignored);
    if (std::filesystem::exists(found)) {
      if (std::filesystem::is_directory(found)) break;
      return FormatText(file_cause::kFileInThePath, {PathToText(folder)});
    }
    if (folder == folder.parent_path()) break;
  }
  return {};
}

std::string FileErrorCause(const std::filesystem::path& path, FileAction action, std::error_code cause) {
  if (IsAmbiguous(cause)) {
    if (std::string obstacle = PathObstacle(path, action); !obstacle.empty()) return obstacle;
    if (cause == std::errc::no_such_file_or_directory) {
      std::error_code ignored;
      const bool folder_there =
          action != FileAction::kMakeFolder && std::filesystem::is_directory(path.parent_path(), ignored);
      return std::string(folder_there ? file_cause::kFileNotFound : file_cause::kPathNotFound);
    }
    if (cause == std::errc::permission_denied && cause.category() == std::generic_category() &&
        action != FileAction::kMakeFolder && HeldByAnotherProgram(path)) {
      return std::string(file_cause::kInUse);
    }
  }
#ifdef _WIN32
  if (cause.category() == std::system_category()) {
    if (const std::string_view words = WindowsCauseWords(static_cast<uint32_t>(cause.value())); !words.empty()) {
      return std::string(words);
    }
  }
#endif
  for (const auto& [code, words] : kCauseWords) {
    if (cause == code) return std::string(words);
  }
  return FormatText(file_cause::kUnknown, {std::to_string(cause.value())});
}

bool FileExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

void EnsureDirectory(const std::filesystem::path& path) {
  std::error_code cause;
  std::filesystem::create_directories(path, cause);
  if (cause) Fail("无法创建目录[%s]:%s", path, FileAction::kMakeFolder, cause);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::string bytes;
  ReadFileInBlocks(path, [&](std::string_view block) { bytes.append(block); });
  return bytes;
}

void ReadFileInBlocks(const std::filesystem::path& path, const std::function<void(std::string_view)>& on_block) {
  const File file = Open(path, "rb");
  if (!file) Fail(kCannotRead, path, FileAction::kRead);
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  const auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
  ClearLastError();
  while (const size_t count = std::fread(block.get(), 1, kBlockSize, file.get())) on_block({block.get(), count});
  if (std::ferror(file.get())) Fail(kCannotRead, path, FileAction::kRead);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // What stands in the way is refused before a draft is made. Windows refuses to rename over a read-only file, and
  // other systems do not, so that is refused here everywhere.
  if (const std::string obstacle = PathObstacle(path, FileAction::kWrite); !obstacle.empty()) {
    throw FileError(FormatText(kCannotWrite, {PathToText(path), obstacle}), obstacle);
  }
  // Two clients can share a directory, so the draft is named after its process.
  std::filesystem::path draft = path;
  draft += "." + std::to_string(getpid()) + ".tmp";
  ScopeExit discard([&] {
    std::error_code ignored;
    std::filesystem::remove(draft, ignored);
  });

  if (const File file = Open(draft, "wb"); !WriteAll(file, bytes) || !ForceToDisk(file)) {
    Fail(kCannotWrite, path, FileAction::kWrite);
  }
  std::error_code cause;
  std::filesystem::rename(draft, path, cause);
  if (cause) Fail(kCannotWrite, path, FileAction::kWrite, cause);
  discard.Dismiss();
}

void AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
  if (const File file = Open(path, "ab"); !WriteAll(file, bytes)) Fail(kCannotWrite, path, FileAction::kWrite);
}

bool IsPlainFileName(std::string_view name) {
  constexpr std::string_view kReserved = "\\/:*?\"<>|";
  // Windows drops trailing points and blanks, which also covers "." and "..".
  if (name.empty() || name.back() == '.' || name.back() == ' ' || IsDeviceName(name)) return false;
  for (size_t i = 0; i < name.size(); i += CharLength(name, i)) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const bool broken_character = byte >= 0x80 && CharLength(name, i) == 1;
    if (byte < ' ' || broken_character || kReserved.find(name[i]) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace quorvel
