/*
 * Reads a directory's list, cuts each accepted file into length-prefixed blocks and keeps the
 * table that each block holds. `LoadFromDir`, `LoadListed`, `LoadFile`, `LoadBytes` and
 * `LoadBlocks` hand the work down in that order, and a caller may enter at any of the first four.
 * `tables_`, `index_` and `values_` must change together: the index gives positions in `tables_`,
 * and `values_` is the sum of the tables' value counts. A damaged file ends in a report, and the
 * loop over the list goes on with the next one.
 */
#include "formats/data_resource_manager.h"

#include <exception>
#include <system_error>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/input_bounds.h"

namespace quorvel {

std::vector<IniFile::Entry> ReadFileList(const std::filesystem::path& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  // Checked before the parse, so an oversized list is never taken in. When the size cannot be had,
  // as for a missing file, the decision is left to `IniFile`.
  if (!error && size > kFileListMaxBytes) {
    throw Error(FormatText("文件列表有%s字节,超过上限%s字节,不予处理.",
                           {std::to_string(size), std::to_string(kFileListMaxBytes)}));
  }
  std::vector<IniFile::Entry> entries = IniFile(path).ReadSection("FileList");
  if (entries.size() > kFileListMaxEntries) {
    throw Error(FormatText("文件列表有%s个文件,超过上限%s个,不予处理.",
                           {std::to_string(entries.size()), std::to_string(kFileListMaxEntries)}));
  }
  return entries;
}

bool IsDataFileName(std::string_view name) {
  // The last point counts: "a.b.DAT" passes, "a.Dat.bak" does not.
  const size_t point = name.rfind('.');
  return point != std::string_view::npos && SameText(name.substr(point), ".Dat");
}

void TDataResourceManager::LoadFromDir(const std::filesystem::path& dir) {
  std::vector<IniFile::Entry> entries;
  try {
    entries = ReadFileList(dir / "FileList.ini");
  } catch (const std::exception& error) {
    if (debug_output_) debug_output_(error.what());
    return;
  }
  LoadListed(dir, entries);
}

void TDataResourceManager::LoadListed(const std::filesystem::path& dir, const std::vector<IniFile::Entry>& entries) {
  for (const IniFile::Entry& entry : entries) {
    if (IsPlainFileName(entry.Name) && IsDataFileName(entry.Name)) LoadFile(dir / PathFromText(entry.Name));
  }
}

void TDataResourceManager::LoadFile(const std::filesystem::path& path) {
  std::string bytes;
  try {
    if (!FileExists(path)) return;
    std::error_code unknown;
    if (const uintmax_t size = std::filesystem::file_size(path, unknown); !unknown && size > kDataFileMaxBytes) {
      throw Error(FormatText("文件有%s字节,超过上限%s字节", {std::to_string(size), std::to_string(kDataFileMaxBytes)}));
    }
    bytes = ReadWholeFile(path);
  } catch (const std::exception& error) {
    Report(path, error.what());
    return;
  }
  LoadBytes(bytes, path);
}

void TDataResourceManager::LoadBytes(std::string_view bytes, const std::filesystem::path& path) {
  try {
    LoadBlocks(bytes);
  } catch (const std::exception& error) {
    Report(path, error.what());
  }
}

void TDataResourceManager::Report(const std::filesystem::path& path, std::string_view reason) const {
  if (debug_output_) debug_output_(FormatText("从[%s]文件中加载数据集失败,原因:%s", {PathToText(path), reason}));
}

void TDataResourceManager::LoadBlocks(std::string_view bytes) {
  while (!bytes.empty()) {
    if (bytes.size() < 4) throw Error("数据块长度不完整");
    // The bytes 03 00 00 00 announce a block of three bytes, so seven are taken in all. One to
    // three bytes left at the end cannot hold a length and count as damage.
    const auto length = ReadLittleEndian<uint32_t>(bytes);
    bytes.remove_prefix(4);
    if (length == 0) continue;
    // The length is checked against what is there before anything is made for it.
    if (length > bytes.size()) throw Error("数据块长度超出文件末尾");
    const std::string_view block = bytes.substr(0, length);
    bytes.remove_prefix(length);

    const std::optional<std::string> name = TMemDataSetEx::BlockName(block);
    if (!name) throw Error("数据块不完整");
    TMemDataSetEx* table = FindDataSet(*name);
    // A block takes the place of what its table held.
    const size_t held = table ? table->ValueCount() : 0;
    // Judged by the block's head, before a table is made or emptied, so a refused block leaves the
    // old table as it was. With 100 values in all, 30 of them in this table, a block of 50 would
    // make 120.
    if (values_ - held + TMemDataSetEx::BlockValues(block) > kMaxDataValues) {
      throw InputRefused(FormatText("数据表的值超过%s个", {std::to_string(kMaxDataValues)}));
    }
    if (!table && tables_.size() >= kMaxDataTables) {
      throw InputRefused(FormatText("数据表超过%s个", {std::to_string(kMaxDataTables)}));
    }
    if (!table) table = &TableNamed(*name);
    // `LoadBlock` drops the old values, so their count goes first. Whether it succeeds or throws,
    // the values that the table then holds are added back, which keeps the sum right for the next
    // block.
    values_ -= held;
    try {
      table->LoadBlock(block);
    } catch (...) {
      values_ += table->ValueCount();
      throw;
    }
    values_ += table->ValueCount();
  }
}

TMemDataSetEx& TDataResourceManager::TableNamed(const std::string& name) {
  if (TMemDataSetEx* table = FindDataSet(name)) return *table;
  std::string key = UpperCase(name);
  // The size before the append is the position that the new table gets. The key must be inserted
  // before it is moved away below.
  index_.Insert(key, tables_.size());
  return *tables_.emplace_back(Table{name, std::move(key), std::make_unique<TMemDataSetEx>()}).Data;
}

void TDataResourceManager::Merge(TDataResourceManager&& later) {
  bool told = false;
  for (Table& table : later.tables_) {
    const auto key_at = [this](size_t position) -> const std::string& { return tables_[position].Key; };
    const std::optional<size_t> found = index_.Find(table.Key, key_at);
    const size_t held = found ? tables_[*found].Data->ValueCount() : 0;
    const size_t values = values_ - held + table.Data->ValueCount();
    if (values > kMaxDataValues || (!found && tables_.size() >= kMaxDataTables)) {
      // Told once for a merge, however many tables are left out. The loop still goes on, since a
      // later table may be smaller or replace one that is here.
      if (debug_output_ && !told) {
        debug_output_(FormatText("数据表[%s]及其后超出的表未加载,原因:数据表超过%s个或其值超过%s个",
                                 {table.Name, std::to_string(kMaxDataTables), std::to_string(kMaxDataValues)}));
      }
      told = true;
      continue;
    }
    values_ = values;
    if (found) {
      // Only the data changes hands; the entry keeps its position, name and key, so the index
      // stays right. Pointers to the replaced table end here.
      tables_[*found].Data = std::move(table.Data);
    } else {
      index_.Insert(table.Key, tables_.size());
      tables_.push_back(std::move(table));
    }
  }
  // The entries left in `later` have lost their data, and a search there would find null pointers'
  // entries, so they are dropped.
  later.Clear();
}

// The pointer survives the growth of `tables_`, because each table is allocated on its own, but
// not `Clear` or a `Merge` that replaces it.
TMemDataSetEx* TDataResourceManager::FindDataSet(std::string_view name) const {
  const std::string key = UpperCase(name);
  const auto key_at = [this](size_t position) -> const std::string& { return tables_[position].Key; };
  const std::optional<size_t> found = index_.Find(key, key_at);
  return found ? tables_[*found].Data.get() : nullptr;
}

void TDataResourceManager::Clear() {
  tables_.clear();
  index_.Clear();
  values_ = 0;
}

}  // namespace quorvel
