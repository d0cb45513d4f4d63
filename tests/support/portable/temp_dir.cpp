/*
 * Claims a randomly named directory under the system's temporary path, resolves names against it
 * and deletes it on destruction.
 */
#include "support/portable/temp_dir.h"

#include <random>

#include "base/encoding.h"
#include "base/files.h"

namespace quorvel {

TempDir::TempDir() {
  std::random_device random;
  // create_directory returns false for a directory that already exists, so a collision draws
  // another number.
  do {
    path_ = std::filesystem::temp_directory_path() / PathFromText("交易 测试" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::operator/(std::string_view name) const {
  return (path_ / PathFromText(name)).make_preferred();
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path path = *this / name;
  EnsureDirectory(path.parent_path());
  WriteFileAtomically(path, bytes);
  return path;
}

std::string TempDir::Read(std::string_view name) const {
  return ReadWholeFile(*this / name);
}

}  // namespace quorvel
