#include "formats/data_resource_manager.h"

#include <exception>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/input_bounds.h"

namespace quorvel {
namespace {

bool IsDataFileName(std::string_view name) {
  const size_t point = name.rfind('.');
  return point != std::string_view::npos && SameText(name.substr(point), ".Dat");
}

}  // namespace

void TDataResourceManager::LoadFromDir(const std::filesystem::path& dir) {
  const IniFile list(dir / "FileList.ini");
  for (const IniFile::Entry& entry : list.ReadSection("FileList")) {
    if (IsPlainFileName(entry.Name) && IsDataFileName(entry.Name)) LoadFile(dir / PathFromText(entry.Name));
  }
}

void TDataResourceManager::LoadFile(const std::filesystem::path& path) {
  try {
    if (!FileExists(path)) return;
    if (std::filesystem::file_size(path) > kMaxInflatedFile) {
      throw InputRefused("文件超过" + SizeText(kMaxInflatedFile));
    }
    LoadBlocks(ReadWholeFile(path));
  } catch (const std::exception& error) {
    if (debug_output_) {
      debug_output_(FormatText("从[%s]文件中加载数据集失败,原因:", {PathToText(path)}) + error.what());
    }
  }
}

void TDataResourceManager::LoadBlocks(std::string_view bytes) {
  while (!bytes.empty()) {
    if (bytes.size() < 4) throw Error("数据块长度不完整");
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
    if (values_ - held + TMemDataSetEx::BlockValues(block) > kMaxDataValues) {
      throw InputRefused(FormatText("数据表的值超过%s个", {std::to_string(kMaxDataValues)}));
    }
    if (!table && tables_.size() >= kMaxDataTables) {
      throw InputRefused(FormatText("数据表超过%s个", {std::to_string(kMaxDataTables)}));
    }
    if (!table) table = tables_.emplace_back(Table{*name, std::make_unique<TMemDataSetEx>()}).Data.get();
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

TMemDataSetEx* TDataResourceManager::FindDataSet(std::string_view name) const {
  for (const Table& table : tables_) {
    if (SameText(table.Name, name)) return table.Data.get();
  }
  return nullptr;
}

}  // namespace quorvel
