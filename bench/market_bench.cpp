// The market data's work against the same work on a tenth or a hundredth of the wares: what a quote, a snapshot and
// a ware table cost must grow with their own size alone, and a stream of quotes must not grow the process.
#include <memory>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "formats/auction_book.h"
#include "formats/block_table.h"
#include "formats/packet_types.h"
#include "formats/socket_packet.h"
#include "platform/win32.h"

#include <psapi.h>

namespace quorvel::bench {
namespace {

constexpr std::string_view kColumns[] = {"WAREID",  "FIRMID", "WARENAME", "SECTID", "NUM",     "OPENPRICE", "UD_RANGE",
                                         "ONCENUM", "ATTRIB", "HOURSE",   "SDATE",  "BLOCKID", "LISTID"};

std::string WareId(size_t i) {
  return "JJ" + std::to_string(100000 + i);
}

// A ware table of so many wares, as a block: string columns, but the amounts are integers and the date a date.
std::string WareBlock(size_t wares) {
  std::string block = "TB_JJ_WARE";
  block.resize(30, '\0');
  block.push_back(static_cast<char>(wares & 0xFF));
  block.push_back(static_cast<char>(wares >> 8));
  block.push_back(static_cast<char>(std::size(kColumns)));
  for (const std::string_view column : kColumns) {
    const char code = column == "NUM" || column == "ONCENUM" ? 3 : column == "SDATE" ? 9 : 1;
    block.append(column).append({'\x08', code, 40, 0});
  }
  for (size_t i = 0; i < wares; ++i) {
    for (const std::string_view value :
         {WareId(i), std::string("8001"), std::string("白银"), std::string("01"), std::to_string(i % 900 + 100),
          std::string("5210.5"), std::string("10"), std::string("5"), std::string("1"), std::string("上海库"),
          std::string("2026-01-05"), std::string("B1"), std::string("L1")}) {
      block.append(value).push_back('\x08');
    }
  }
  return block;
}

std::string Snapshot(size_t wares) {
  std::string text;
  for (size_t i = 0; i < wares; ++i) text += WareId(i) + "|5210|3|5220|5200|7|8002|4|" + std::to_string(i) + "\x06";
  return text;
}

// A book whose snapshot holds every ware of its table.
struct Market {
  explicit Market(size_t wares) : wares(wares) {
    table.LoadBlock(WareBlock(wares));
    context.OwnFirmId = "8001";
    context.FindWareTable = [this] { return &table; };
    book.Compose(TAuctionKind::kWare, Snapshot(wares), context);
  }

  // One quote as the market object handles it: its packet in, reassembled, composed, its body replaced.
  void Quote() {
    const size_t i = next++ * 7919 % wares;
    packet.Init(0, PT_JJ_QUOTE);
    packet.SetBodyText(WareId(i) + "|" + std::to_string(5210 + next % 50) + "|3|5220|5200|7|8002");
    const std::optional<std::string> text = book.AddPart(TAuctionKind::kQuote, packet.GetBodyText(), true);
    packet.SetBodyText(book.Compose(TAuctionKind::kQuote, *text, context));
    Consume(packet.BodyView().data());
  }

  size_t wares;
  size_t next = 0;
  TMemDataSetEx table;
  TComposeContext context;
  TAuctionBook book;
  TSocketPacket packet;
};

void ComposeSnapshot(Market& market, const std::string& snapshot) {
  market.book.ClearWares();
  const std::string composed = market.book.Compose(TAuctionKind::kWare, snapshot, market.context);
  Consume(composed.data());
}

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

const bool kQuote = [] {
  static Market large(20000);
  static Market small(200);
  return AddFigure({"quote_20000_vs_200", [] { large.Quote(); }, [] { small.Quote(); }});
}();

const bool kSnapshot = [] {
  static Market large(20000);
  static Market small(2000);
  static const std::string large_snapshot = Snapshot(20000);
  static const std::string small_snapshot = Snapshot(2000);
  return AddFigure({"snapshot_20000_vs_2000", [] { ComposeSnapshot(large, large_snapshot); },
                    [] { ComposeSnapshot(small, small_snapshot); }});
}();

const bool kTable = [] {
  static const std::string large = WareBlock(50000);
  static const std::string small = WareBlock(5000);
  static TMemDataSetEx table;
  return AddFigure({"table_50000_vs_5000", [] { table.LoadBlock(large); }, [] { table.LoadBlock(small); }});
}();

const bool kMemory = [] {
  return AddFigure({"memory_1m_vs_100k", {}, {}, [] {
                      auto market = std::make_unique<Market>(2000);
                      for (int i = 0; i < 100'000; ++i) market->Quote();
                      const double after_100k = static_cast<double>(PrivateBytes());
                      for (int i = 100'000; i < 1'000'000; ++i) market->Quote();
                      return static_cast<double>(PrivateBytes()) / after_100k;
                    }});
}();

}  // namespace
}  // namespace quorvel::bench
