// A block of a ".Dat" file: whatever loads reads back, each value's text reads as the same value again, and a row
// found by a value holds it.
#include "formats/block_table.h"
#include "base/error.h"
#include "fuzz_input.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view block = InputBytes(data, size);
  TMemDataSetEx::BlockName(block);
  TMemDataSetEx table;
  try {
    table.LoadBlock(block);
  } catch (const Error&) {
  }
  if (!table.IsOpen()) return 0;

  const std::vector<TFieldDef>& fields = table.Fields();
  FUZZ_CHECK(table.RowCount() * fields.size() <= block.size());
  for (size_t f = 0; f < fields.size(); ++f) {
    FUZZ_CHECK(table.FieldIndex(fields[f].Name).has_value());
    for (size_t r = 0; r < table.RowCount(); ++r) {
      const std::string text = table.Text(r, f);
      const std::optional<size_t> found = table.FindRow(f, text);
      FUZZ_CHECK(found && *found <= r && table.Text(*found, f) == text);
      TFieldValue again;
      try {
        again = ValueFromText(fields[f], text);
      } catch (const Error&) {
        std::fprintf(stderr, "column %s rejects its own text [%s]\n", fields[f].Name.c_str(), text.c_str());
        std::abort();
      }
      FUZZ_CHECK(TextOfValue(fields[f].Kind, again) == text);
    }
  }
  return 0;
}
