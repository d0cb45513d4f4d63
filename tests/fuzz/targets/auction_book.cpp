// The auction book: packets of every record type, in any order and any number of parts, composed against a ware
// table that is the fixtures' own or one read from the input. Every composed text is a list of whole records.
#include "formats/auction_book.h"
#include "base/error.h"
#include "base/text.h"
#include "formats/input_bounds.h"
#include "formats/market_record.h"
#include "fuzz_input.h"
#include "support/portable/data_blocks.h"

using namespace quorvel;

namespace {

const TMemDataSetEx& FixtureTable() {
  static const TMemDataSetEx table = [] {
    TMemDataSetEx loaded;
    loaded.LoadBlock(
        DataBlock(kWareTableName, WareColumns(),
                  {{"W1", "F01", "白银", "S1", "100", "5.50", "10", "1", "A", "H1", "2024-01-31", "B1", "L1"},
                   {"W2", "F02", "黄金", "S2", "200", "6", "5", "2", "B", "H2", "2024-02-01", "B2", "L2"}}));
    return loaded;
  }();
  return table;
}

// Every record of a published text has its values in their places: a composed ware record is "||" and 34 values,
// each followed by "|"; an extra is "|" and 7 values, a flag "|" and 4.
void CheckRecords(std::string_view text, size_t separators = 36) {
  FUZZ_CHECK(text.empty() || text.back() == kRecordEnd);
  for (const std::string_view record : SplitRecords(text)) {
    size_t count = 0;
    for (size_t i = 0; i < record.size(); i += CharLength(record, i)) count += record[i] == '|';
    FUZZ_CHECK(count == separators);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pieces: the first chooses the table (empty: the fixtures', "-": none, else a block); each later one is a packet
  // body after a byte with its record type and whether it is the last part.
  const std::vector<std::string_view> pieces = InputPieces(InputBytes(data, size));
  TMemDataSetEx read_table;
  const TMemDataSetEx* table = nullptr;
  if (pieces[0].empty()) {
    table = &FixtureTable();
  } else if (pieces[0] != "-") {
    try {
      read_table.LoadBlock(pieces[0]);
    } catch (const Error&) {
    }
    table = &read_table;
  }

  TComposeContext context;
  context.OwnFirmId = "F01";
  context.FindWareTable = [table] { return table && table->IsOpen() ? table : nullptr; };
  context.ShowError = [](std::string_view) {};

  TAuctionBook book;
  for (size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    const auto choice = static_cast<uint8_t>(pieces[i][0]);
    const auto kind = static_cast<TAuctionKind>(choice % kAuctionKinds);
    context.MarketFlag = choice & 0x10;
    // A text past a bound is refused whole: the book goes on with the next.
    try {
      const std::optional<std::string> text = book.AddPart(kind, pieces[i].substr(1), !(choice & 0x80));
      if (!text) continue;
      switch (kind) {
        case TAuctionKind::kWare:
        case TAuctionKind::kQuote:
        case TAuctionKind::kState:
          CheckRecords(book.Compose(kind, *text, context));
          break;
        case TAuctionKind::kExtra:
          book.UpdateExtras(*text);
          break;
        case TAuctionKind::kFlag:
          book.UpdateFlags(*text);
          break;
      }
    } catch (const InputRefused&) {
    }
    FUZZ_CHECK(book.Wares().size() <= kMaxAuctionKeys && book.Extras().size() <= kMaxAuctionKeys);
    FUZZ_CHECK(book.PartsCapacity() <= 2 * kMaxAuctionText);
  }
  const std::string snapshot = book.Snapshot(context);
  CheckRecords(snapshot);
  FUZZ_CHECK(SplitRecords(snapshot).size() <= book.Wares().size());
  CheckRecords(book.ExtraListText(), 8);
  CheckRecords(book.FlagListText(), 5);
  book.ClearWares();
  FUZZ_CHECK(book.Snapshot(context).empty());
  return 0;
}
