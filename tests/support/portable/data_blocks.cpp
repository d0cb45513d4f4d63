/*
 * Puts together the bytes of test blocks, with numbers stored low byte first and texts ended by a
 * byte of value 8.
 */
#include "support/portable/data_blocks.h"

namespace quorvel {
namespace {

// The number 300 in 2 bytes becomes 2C 01; higher bits that do not fit are dropped.
void AppendLittleEndian(std::string& out, uint32_t number, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>(number >> (8 * i)));
}

}  // namespace

std::string DataBlock(std::string_view name, const std::vector<TestField>& fields,
                      const std::vector<std::vector<std::string>>& rows, int record_count) {
  // The name always fills 30 bytes: a longer one is cut, a shorter one padded with zero bytes.
  std::string block(name.substr(0, 30));
  block.resize(30, '\0');
  // A count given by the caller may differ from the number of rows written below.
  AppendLittleEndian(block, record_count < 0 ? rows.size() : record_count, 2);
  block.push_back(static_cast<char>(fields.size()));
  for (const TestField& field : fields) {
    block.append(field.Name).push_back('\x08');
    block.push_back(static_cast<char>(field.Code));
    AppendLittleEndian(block, field.Size, 2);
  }
  for (const auto& row : rows) {
    for (const std::string& value : row) block.append(value).push_back('\x08');
  }
  return block;
}

std::vector<TestField> WareColumns() {
  return {
      {"WAREID", 1, 10}, {"FIRMID", 1, 10}, {"WARENAME", 1, 40}, {"SECTID", 1, 10}, {"NUM", 3},
      {"OPENPRICE", 6},  {"UD_RANGE", 6},   {"ONCENUM", 3},      {"ATTRIB", 1, 4},  {"HOURSE", 1, 10},
      {"SDATE", 9},      {"BLOCKID", 1, 4}, {"LISTID", 1, 4},
  };
}

std::string DatFile(const std::vector<std::string>& blocks) {
  std::string file;
  for (const std::string& block : blocks) {
    // The length leaves out its own 4 bytes.
    AppendLittleEndian(file, block.size(), 4);
    file.append(block);
  }
  return file;
}

}  // namespace quorvel
