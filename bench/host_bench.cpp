// The stand-in host's part in a market flood: a quote that the auction data composes and dispatches on the host's
// own channel, with the host's main view on the channel against a channel without it. The view only notes what came
// and fills its lists a few times a second, so the two must cost nearly the same: a view that filled its list for
// every packet made a flood freeze the host.
#include <memory>
#include <string>

#include "bench/bench.h"
#include "connections/market/market_jj.h"
#include "formats/packet_types.h"
#include "host/host_window.h"
#include "host/main_view.h"
#include "host/tcp_channel.h"
#include "support/fake_host.h"
#include "support/portable/data_blocks.h"
#include "support/portable/temp_dir.h"

namespace quorvel::bench {
namespace {

constexpr int kWares = 200;

std::string WareId(int i) {
  return "JJ" + std::to_string(100000 + i);
}

// Takes what is dispatched and does nothing with it, in place of the view.
class Sink final : public TModuleObject<IPacketReceiver> {
 public:
  void OnPacket(TSocketPacket& packet) override { Consume(packet.BodyView().data()); }
};

// The auction data on a host channel of its own, with its ware table, and the quotes of a flood.
struct Flood {
  Flood() {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < kWares; ++i) {
      rows.push_back(
          {WareId(i), "8001", "白银", "01", "500", "5210", "10", "5", "1", "上海库", "2026-01-05", "B1", "L1"});
    }
    data.Write("FileList.ini", "[FileList]\r\nJJ.Dat=0\r\n");
    data.Write("JJ.Dat", DatFile({DataBlock("TB_JJ_WARE", WareColumns(), rows)}));
    host.DataPath = data.Path() / "";
    context.Host = &host;
    context.MarketChannel = &channel;
  }

  void Quote() {
    const int i = next++ % kWares;
    packet.Init(0, PT_JJ_QUOTE);
    packet.SetBodyText(WareId(i) + "|" + std::to_string(5210 + next % 50) + "|3|5220|5200|7|8002");
    jj.OnPacket(packet);
  }

  TempDir data;
  FakeHost host;
  Trace trace;
  TcpChannel channel{"Market", HostChannelSettings{}, trace, [](const std::string&) {}};
  TModuleContext context;
  TMarket_JJ jj{context};
  TSocketPacket packet;
  int next = 0;
};

const bool kView = [] {
  static Flood viewed;
  static Flood plain;
  static HostWindow window("Quorvel", true, [] {});
  static TActionList actions(nullptr);
  static MainView view(window, actions);
  static Sink sink;
  const std::vector<uint16_t> auction{PT_JJ_WARE, PT_JJ_QUOTE, PT_JJ_STATE, PT_JJ_EXTRA, PT_JJ_WARE_FLAG};
  viewed.channel.Subscribe(view.RecordTap(), auction);
  plain.channel.Subscribe(sink, auction);
  return AddFigure({"quote_with_host_view_vs_without", [] { viewed.Quote(); }, [] { plain.Quote(); }});
}();

}  // namespace
}  // namespace quorvel::bench
