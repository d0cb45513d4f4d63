// The block tables of a data directory: every ".Dat" file that its "FileList.ini" lists, loaded into named tables.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ini_file.h"
#include "base/text_index.h"
#include "formats/block_table.h"

namespace quorvel {

// "FileList.ini" comes from the server. A real list names a few dozen files; one beyond these bounds is refused
// whole, before anything is read from it or hashed for it.
inline constexpr size_t kFileListMaxEntries = 20'000;
inline constexpr uintmax_t kFileListMaxBytes = uintmax_t{2} * 1024 * 1024;

// A block data file larger than this is not loaded: its tables would not fit beside the host's own.
inline constexpr uintmax_t kDataFileMaxBytes = uintmax_t{16} * 1024 * 1024;

// The lines of the section "FileList" in the order of the file, name=digest. A list that is missing or cannot be
// read has none; one beyond its bounds throws an Error that says so in words.
std::vector<IniFile::Entry> ReadFileList(const std::filesystem::path& path);

// Whether the listed name is that of a block data file: it ends in ".Dat" in any letter case.
bool IsDataFileName(std::string_view name);

class TDataResourceManager {
 public:
  // Where the reasons go when a file cannot be loaded; nobody else is told.
  using TDebugOutput = std::function<void(std::string_view)>;

  explicit TDataResourceManager(TDebugOutput debug_output = {}) : debug_output_(std::move(debug_output)) {}

  // Loads the listed ".Dat" files in the order of the list. Tables loaded before stay, and one met again is loaded
  // anew. The list comes from the server, so a name that would lead out of the directory is passed over, and a list
  // beyond its bounds loads nothing and goes to the debug output.
  void LoadFromDir(const std::filesystem::path& dir);
  // The same, for the entries of a list that the caller has read already.
  void LoadListed(const std::filesystem::path& dir, const std::vector<IniFile::Entry>& entries);
  // Loads the blocks of one file up to the first damage; a missing file loads nothing, and one beyond its bound
  // nothing but the reason in the debug output. A block that would take the tables past kMaxDataTables or
  // kMaxDataValues (formats/input_bounds.h) ends the file as a damage does.
  void LoadFile(const std::filesystem::path& path);
  // The same, for the bytes of the file at `path` that the caller has read already.
  void LoadBytes(std::string_view bytes, const std::filesystem::path& path);
  // Takes the tables of a manager that loaded files later in the list: each replaces the table of its name here. A
  // table that would take these past their bounds is left out, with the reason in the debug output.
  void Merge(TDataResourceManager&& later);
  // The table of that name in any letter case, or none. The names are indexed, so this does not grow with their
  // number.
  TMemDataSetEx* FindDataSet(std::string_view name) const;
  void Clear();
  size_t Count() const { return tables_.size(); }

 private:
  struct Table {
    std::string Name;
    std::string Key;  // the name in upper case, which the index holds
    std::unique_ptr<TMemDataSetEx> Data;
  };

  void LoadBlocks(std::string_view bytes);
  void Report(const std::filesystem::path& path, std::string_view reason) const;
  // The table of that name, made empty at the end when there is none yet.
  TMemDataSetEx& TableNamed(const std::string& name);

  TDebugOutput debug_output_;
  std::vector<Table> tables_;
  TTextIndex index_;
  size_t values_ = 0;  // Of every table.
};

}  // namespace quorvel
