// Whole files in and out, and the rule for file names that come from outside. Failures throw an Error that names the
// file and the cause.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

bool FileExists(const std::filesystem::path& path);
// Also makes the parents that are missing.
void EnsureDirectory(const std::filesystem::path& path);

std::string ReadWholeFile(const std::filesystem::path& path);
void ReadFileInBlocks(const std::filesystem::path& path, const std::function<void(std::string_view)>& on_block);

// Writes beside the target and renames over it, so that the target is always whole: the old file or the new one.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
void AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Whether the GBK name, put after a directory, names an ordinary file directly inside that directory.
bool IsPlainFileName(std::string_view name);

}  // namespace quorvel
