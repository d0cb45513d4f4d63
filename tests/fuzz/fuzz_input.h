// What the fuzz targets share: the input as bytes, cut into the pieces that a target feeds to different readers, and
// the checks that stop the run at a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Separates the pieces of an input. It is rare in real data, so a mutation seldom makes or breaks one by chance, and
// the seeds stay readable.
inline constexpr std::string_view kPieceMark = "#~#";

inline std::string_view InputBytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The pieces between marks; the last piece is whatever follows the last mark.
inline std::vector<std::string_view> InputPieces(std::string_view input) {
  std::vector<std::string_view> pieces;
  for (size_t mark; (mark = input.find(kPieceMark)) != std::string_view::npos;) {
    pieces.push_back(input.substr(0, mark));
    input.remove_prefix(mark + kPieceMark.size());
  }
  pieces.push_back(input);
  return pieces;
}

// A directory of this process's own for the files that a target reads, removed when the run ends.
inline const std::filesystem::path& ScratchDir() {
  struct Owner {
    std::filesystem::path Path;
    Owner() {
      std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-fuzz-XXXXXX").string();
      if (!mkdtemp(pattern.data())) std::abort();
      Path = pattern;
    }
    ~Owner() {
      std::error_code ignored;
      std::filesystem::remove_all(Path, ignored);
    }
  };
  static const Owner owner;
  return owner.Path;
}

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// An invariant that does not hold is a finding like a crash: it aborts, so that the engine keeps the input.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

}  // namespace quorvel
