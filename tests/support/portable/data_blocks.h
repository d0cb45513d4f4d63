// Builds ".Dat" block files for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct TestField {
  std::string Name;
  uint8_t Code;
  uint16_t Size = 0;
};

// One block: the name, the head with the counts given (or those of the lists), the descriptors, the values.
std::string DataBlock(std::string_view name, const std::vector<TestField>& fields,
                      const std::vector<std::vector<std::string>>& rows, int record_count = -1);
// The columns of the auction's ware table "TB_JJ_WARE", the ware id first.
std::vector<TestField> WareColumns();

// The blocks, each after its length.
std::string DatFile(const std::vector<std::string>& blocks);

}  // namespace quorvel
