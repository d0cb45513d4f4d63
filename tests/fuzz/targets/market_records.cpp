// The market server's records: splitting a text gives it back whole, fields lie inside their record, and the state
// list and record caches find what they stored.
#include <algorithm>

#include "base/error.h"
#include "formats/input_bounds.h"
#include "formats/market_record.h"
#include "formats/market_state.h"
#include "formats/record_cache.h"
#include "fuzz_input.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A key position and a delimiter, then the text.
  if (size < 2) return 0;
  const int key_index = data[0] % 8;
  const char delimiter = static_cast<char>(data[1]);
  const std::string_view text = InputBytes(data + 2, size - 2);

  std::string joined;
  for (const std::string_view record : SplitRecords(text)) {
    joined += record;
    for (int index = -1; index < 12; ++index) {
      const std::string_view field = GetRecordField(record, index);
      FUZZ_CHECK(field.empty() ||
                 (field.data() >= record.data() && field.data() + field.size() <= record.data() + record.size()));
      FUZZ_CHECK(field.find(kRecordEnd) == std::string_view::npos);
    }
    const std::string whole = WholeRecord(record);
    FUZZ_CHECK(whole.back() == kRecordEnd && whole.size() <= record.size() + 1);
  }
  FUZZ_CHECK(joined == text || joined.empty());

  // The bounded split, with bounds that the input chooses: the same records, or a refusal when one is past them.
  const size_t max_records = data[0] % 16 + 1;
  const size_t max_length = data[1] + 1;
  try {
    const std::vector<std::string_view> bounded = SplitRecordsBounded(text, max_records, max_length);
    FUZZ_CHECK(bounded == SplitRecords(text) && bounded.size() <= max_records);
    for (const std::string_view record : bounded) FUZZ_CHECK(record.size() <= max_length);
  } catch (const InputRefused&) {
    const std::vector<std::string_view> records = SplitRecords(text);
    FUZZ_CHECK(records.size() > max_records ||
               std::ranges::any_of(records, [&](std::string_view record) { return record.size() > max_length; }));
  }

  TMarketStateList states;
  for (const std::string_view piece : InputPieces(text)) {
    const std::string before = states.Text();
    try {
      states.Merge(piece);
    } catch (const InputRefused&) {
      // A body refused changes nothing, but a list that it would take past its bound, which is released.
      FUZZ_CHECK(states.Text() == before || states.Entries().empty());
    }
    FUZZ_CHECK(states.Entries().size() <= kMaxMarkets);
  }
  FUZZ_CHECK(states.Text().size() <= text.size() + 3 * states.Entries().size());

  TRecordCache cache;
  cache.Parse(key_index, text);
  cache.ParseByName("MID", text, delimiter);
  for (const auto& entry : cache.Entries()) {
    FUZZ_CHECK(!entry->Key.empty() && cache.Find(entry->Key) == entry.get());
  }
  return 0;
}
