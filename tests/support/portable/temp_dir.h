// A new directory for one test, removed with all that is in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel {

// Its name has a blank and Chinese characters, so every test that uses it also tests that such paths come through.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& Path() const { return path_; }
  // Names are GBK texts and may lead into subdirectories with "/".
  std::filesystem::path operator/(std::string_view name) const;
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace quorvel
