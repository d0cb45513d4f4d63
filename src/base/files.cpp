#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <share.h>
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

[[noreturn]] void FailWith(std::string_view pattern, const std::filesystem::path& path, std::string_view words) {
  throw FileError(FormatText(pattern, {PathToText(path), words}), std::string(words));
}

[[noreturn]] void Fail(std::string_view pattern, const std::filesystem::path& path, FileAction action,
                       std::error_code cause = LastError()) {
  FailWith(pattern, path, FileErrorCause(path, action, cause));
}

File Open(const std::filesystem::path& path, const char* mode) {
  ClearLastError();
#ifdef _WIN32
  return File(_wfopen(path.c_str(), ToWide(mode).c_str()));
#else
  return File(std::fopen(path.c_str(), mode));
#endif
}

// A file opened with the runtime's lowest calls, so that each failure keeps the cause of the call that failed.
class Descriptor {
 public:
  explicit Descriptor(int handle) : handle_(handle) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }

  explicit operator bool() const { return handle_ >= 0; }
  int Get() const { return handle_; }
  // A network drive may write only now, so closing can fail with a cause of its own.
  bool Close() {
    if (handle_ < 0) return true;
    ClearLastError();
#ifdef _WIN32
    const bool closed = _close(handle_) == 0;
#else
    const bool closed = close(handle_) == 0;
#endif
    handle_ = -1;
    return closed;
  }

 private:
  int handle_ = -1;
};

// The draft is made anew, never opened when it is there, and nobody else may open it while it is written: the
// system then also refuses to delete it under its writer.
enum class OpenFor { kDraft, kAppend };

Descriptor OpenForWriting(const std::filesystem::path& path, OpenFor purpose) {
  ClearLastError();
#ifdef _WIN32
  const int flags =
      _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (purpose == OpenFor::kDraft ? _O_EXCL : _O_APPEND);
  const int share = purpose == OpenFor::kDraft ? _SH_DENYRW : _SH_DENYNO;
  return Descriptor(_wsopen(path.c_str(), flags, share, _S_IREAD | _S_IWRITE));
#else
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (purpose == OpenFor::kDraft ? O_EXCL : O_APPEND);
  return Descriptor(open(path.c_str(), flags, 0666));
#endif
}

int64_t Seek(const Descriptor& file, int64_t offset, int origin) {
#ifdef _WIN32
  return _lseeki64(file.Get(), offset, origin);
#else
  return lseek(file.Get(), offset, origin);
#endif
}

// Writes all of the bytes, or gives the cause of the call that got no further. The runtime of Windows answers a write
// that only partly fits on the disk as a failure with whatever cause an earlier call left, so a failed call that moved
// the file's position has written that part, and the call after it, which cannot write anything, tells why.
std::error_code WriteAll(const Descriptor& file, std::string_view bytes, OpenFor purpose, size_t& written) {
  constexpr size_t kMostInOneCall = size_t{1} << 20;
  while (!bytes.empty()) {
    // Appending writes at the end, wherever another writer of the file has moved it.
    const int64_t before = Seek(file, 0, purpose == OpenFor::kAppend ? SEEK_END : SEEK_CUR);
    const auto count = static_cast<unsigned>(std::min(bytes.size(), kMostInOneCall));
    ClearLastError();
#ifdef _WIN32
    const int64_t result = _write(file.Get(), bytes.data(), count);
#else
    const int64_t result = write(file.Get(), bytes.data(), count);
#endif
    const std::error_code cause = LastError();
    const int64_t moved = result >= 0 ? result : before < 0 ? 0 : Seek(file, 0, SEEK_CUR) - before;
    if (moved > 0) {
      const auto part = static_cast<size_t>(std::min<int64_t>(moved, static_cast<int64_t>(bytes.size())));
      bytes.remove_prefix(part);
      written += part;
    } else if (result < 0) {
      return cause;
    } else {
      // A call that writes nothing and names no cause finds no room.
      return std::make_error_code(std::errc::no_space_on_device);
    }
  }
  return {};
}

std::error_code ForceToDisk(const Descriptor& file) {
  ClearLastError();
#ifdef _WIN32
  if (_commit(file.Get()) != 0) return LastError();
#else
  if (fsync(file.Get()) != 0) return LastError();
#endif
  return {};
}

// Cuts an append that failed back off, so that a log keeps whole lines; only when no other writer appended since.
void CutBack(const Descriptor& file, int64_t size, int64_t expected_end) {
  if (size < 0 || Seek(file, 0, SEEK_END) != expected_end) return;
#ifdef _WIN32
  _chsize_s(file.Get(), size);
#else
  [[maybe_unused]] const int ignored = ftruncate(file.Get(), size);
#endif
}

// A draft is named "<file>.<16 hexadecimal digits>.qvdraft": the digits are drawn at random, so that no writer of
// another process, prefix or machine picks the same name, and the ending is one that no other file has.
constexpr std::string_view kDraftEnding = ".qvdraft";
constexpr size_t kDraftIdDigits = 16;

uint64_t NewDraftId() {
  static std::mutex mutex;
  static std::mt19937_64 generator = [] {
    std::random_device device;
    // The clock and the process also go in, in case the runtime's device is no source of chance.
    const auto now = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(),
                       device(),
                       device(),
                       device(),
                       static_cast<unsigned>(now),
                       static_cast<unsigned>(now >> 32),
                       static_cast<unsigned>(getpid())};
    return std::mt19937_64(seed);
  }();
  const std::scoped_lock lock(mutex);
  return generator();
}

std::filesystem::path DraftPath(const std::filesystem::path& path) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string suffix = ".";
  const uint64_t id = NewDraftId();
  for (size_t i = kDraftIdDigits; i-- > 0;) suffix += kDigits[(id >> (4 * i)) & 0xF];
  std::filesystem::path draft = path;
  draft += suffix + std::string(kDraftEnding);
  return draft;
}

// The drafts of a folder are cleared once in each process before it first writes there; a caller that uses a folder
// at times of its own clears them itself.
void ClearDraftsOnce(const std::filesystem::path& folder) {
  constexpr size_t kMostFolders = 64;
  static std::mutex mutex;
  static std::set<std::filesystem::path> cleared;
  {
    const std::scoped_lock lock(mutex);
    if (cleared.size() >= kMostFolders) cleared.clear();
    if (!cleared.insert(folder.lexically_normal()).second) return;
  }
  ClearDrafts(folder);
}

// Another program holds the file so that it cannot be replaced: one that lets nobody else write it, or one that lets
// others write it but not delete it, which leaves it open to an update by us and yet not to a rename over it.
bool HeldAgainstReplacing([[maybe_unused]] const std::filesystem::path& path) {
#ifdef _WIN32
  return FileExists(path) && (Open(path, "r+b") || LastError() == std::errc::device_or_resource_busy);
#else
  return false;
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
    FailWith(kCannotWrite, path, obstacle);
  }
  ClearDraftsOnce(path.parent_path());
  // A name taken by chance, or a draft that another client's clearing took away, costs one more draft.
  constexpr int kMostDrafts = 4;
  // A program that reads or writes the file holds it briefly; these waits give it well under a second.
  constexpr std::array kHeldWaitsMs{10, 20, 40, 80, 150};
  size_t waits = 0;
  for (int attempt = 1;; ++attempt) {
    const std::filesystem::path draft = DraftPath(path);
    Descriptor file = OpenForWriting(draft, OpenFor::kDraft);
    if (!file) {
      const std::error_code cause = LastError();
      if (cause == std::errc::file_exists && attempt < kMostDrafts) continue;
      Fail(kCannotWrite, path, FileAction::kWrite, cause);
    }
    ScopeExit discard([&] {
      // Windows deletes no file that is open.
      file.Close();
      std::error_code ignored;
      std::filesystem::remove(draft, ignored);
    });
    size_t written = 0;
    std::error_code cause = WriteAll(file, bytes, OpenFor::kDraft, written);
    if (!cause) cause = ForceToDisk(file);
    if (!cause && !file.Close()) cause = LastError();
    if (cause) Fail(kCannotWrite, path, FileAction::kWrite, cause);

    for (;;) {
      std::filesystem::rename(draft, path, cause);
      if (!cause) {
        discard.Dismiss();
        return;
      }
      if (!FileExists(draft)) break;
      // The library's rename keeps only "access denied" of the system's codes, so the file is looked at: another
      // program that holds it is waited for a little, then named.
      if (PathObstacle(path, FileAction::kWrite).empty() && HeldAgainstReplacing(path)) {
        if (waits == kHeldWaitsMs.size()) FailWith(kCannotWrite, path, file_cause::kInUse);
        std::this_thread::sleep_for(std::chrono::milliseconds(kHeldWaitsMs[waits++]));
        continue;
      }
      Fail(kCannotWrite, path, FileAction::kWrite, cause);
    }
    if (attempt == kMostDrafts) Fail(kCannotWrite, path, FileAction::kWrite, cause);
  }
}

void AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
  const Descriptor file = OpenForWriting(path, OpenFor::kAppend);
  if (!file) Fail(kCannotWrite, path, FileAction::kWrite);
  const int64_t start = Seek(file, 0, SEEK_END);
  size_t written = 0;
  if (const std::error_code cause = WriteAll(file, bytes, OpenFor::kAppend, written)) {
    CutBack(file, start, start + static_cast<int64_t>(written));
    Fail(kCannotWrite, path, FileAction::kWrite, cause);
  }
}

bool IsDraftName(const std::filesystem::path& name) {
  // Compared as the system's own characters, which for these are the same as ASCII everywhere.
  const auto& text = name.native();
  const size_t size = kDraftIdDigits + 1 + kDraftEnding.size();
  if (text.size() <= size) return false;
  const size_t start = text.size() - size;
  if (text[start] != '.') return false;
  for (size_t i = 0; i < kDraftIdDigits; ++i) {
    const auto c = text[start + 1 + i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  for (size_t i = 0; i < kDraftEnding.size(); ++i) {
    if (text[start + 1 + kDraftIdDigits + i] != kDraftEnding[i]) return false;
  }
  return true;
}

void ClearDrafts(const std::filesystem::path& folder) {
  std::error_code cause;
  for (std::filesystem::directory_iterator entry(folder, cause), end; !cause && entry != end; entry.increment(cause)) {
    std::error_code ignored;
    // One that its writer still holds is not deleted: Windows refuses that.
    if (IsDraftName(entry->path().filename()) && entry->is_regular_file(ignored)) {
      std::filesystem::remove(entry->path(), ignored);
    }
  }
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
