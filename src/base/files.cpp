#include "base/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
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

std::error_code LastError() {
  return {errno, std::generic_category()};
}

// The library's own messages come in the system's language and code page, so the common causes have texts here.
std::string CauseText(std::error_code cause) {
  if (cause == std::errc::no_such_file_or_directory) return "文件或目录不存在";
  if (cause == std::errc::permission_denied) return "拒绝访问或文件正被使用";
  if (cause == std::errc::no_space_on_device) return "磁盘空间不足";
  if (cause == std::errc::read_only_file_system) return "文件只读";
  return "系统错误" + std::to_string(cause.value());
}

[[noreturn]] void Fail(std::string_view pattern, const std::filesystem::path& path,
                       std::error_code cause = LastError()) {
  throw Error(FormatText(pattern, {PathToText(path), CauseText(cause)}));
}

File Open(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  return File(_wfopen(path.c_str(), ToWide(mode).c_str()));
#else
  return File(std::fopen(path.c_str(), mode));
#endif
}

bool WriteAll(const File& file, std::string_view bytes) {
  return file && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file.get()) == 1) &&
         std::fflush(file.get()) == 0;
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

bool FileExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

void EnsureDirectory(const std::filesystem::path& path) {
  std::error_code cause;
  std::filesystem::create_directories(path, cause);
  if (cause) Fail("无法创建目录[%s]:%s", path, cause);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::string bytes;
  ReadFileInBlocks(path, [&](std::string_view block) { bytes.append(block); });
  return bytes;
}

void ReadFileInBlocks(const std::filesystem::path& path, const std::function<void(std::string_view)>& on_block) {
  const File file = Open(path, "rb");
  if (!file) Fail(kCannotRead, path);
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  const auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
  while (const size_t count = std::fread(block.get(), 1, kBlockSize, file.get())) on_block({block.get(), count});
  if (std::ferror(file.get())) Fail(kCannotRead, path);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // Windows refuses to rename over a read-only file, and other systems do not, so it is refused here everywhere,
  // before a draft is made.
  std::error_code ignored;
  if (const auto target = std::filesystem::status(path, ignored);
      std::filesystem::is_regular_file(target) &&
      (target.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
    Fail(kCannotWrite, path, std::make_error_code(std::errc::read_only_file_system));
  }
  // Two clients can share a directory, so the draft is named after its process.
  std::filesystem::path draft = path;
  draft += "." + std::to_string(getpid()) + ".tmp";
  ScopeExit discard([&] {
    std::error_code ignored;
    std::filesystem::remove(draft, ignored);
  });

  if (const File file = Open(draft, "wb"); !WriteAll(file, bytes) || !ForceToDisk(file)) Fail(kCannotWrite, path);
  std::error_code cause;
  std::filesystem::rename(draft, path, cause);
  if (cause) Fail(kCannotWrite, path, cause);
  discard.Dismiss();
}

void AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
  if (const File file = Open(path, "ab"); !WriteAll(file, bytes)) Fail(kCannotWrite, path);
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
