// The block tables of a data directory: every ".Dat" file that its "FileList.ini" lists, loaded into named tables.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/block_table.h"

namespace quorvel {

class TDataResourceManager {
 public:
  // Where the reasons go when a file cannot be loaded; nobody else is told.
  using TDebugOutput = std::function<void(std::string_view)>;

  explicit TDataResourceManager(TDebugOutput debug_output = {}) : debug_output_(std::move(debug_output)) {}

  // Loads the listed ".Dat" files in the order of the list. Tables loaded before stay, and one met again is loaded
  // anew. The list comes from the server, so a name that would lead out of the directory is passed over.
  void LoadFromDir(const std::filesystem::path& dir);
  // Loads the blocks of one file up to the first damage; a missing file loads nothing. A file larger than
  // kMaxInflatedFile loads nothing, and a block that would take the tables past kMaxDataTables or kMaxDataValues
  // (formats/input_bounds.h) ends the file as a damage does.
  void LoadFile(const std::filesystem::path& path);
  // The table of that name in any letter case, or none.
  TMemDataSetEx* FindDataSet(std::string_view name) const;
  void Clear() {
    tables_.clear();
    values_ = 0;
  }
  size_t Count() const { return tables_.size(); }

 private:
  struct Table {
    std::string Name;
    std::unique_ptr<TMemDataSetEx> Data;
  };

  void LoadBlocks(std::string_view bytes);

  TDebugOutput debug_output_;
  std::vector<Table> tables_;
  size_t values_ = 0;  // Of every table.
};

}  // namespace quorvel
