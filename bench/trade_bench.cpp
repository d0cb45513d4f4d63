// The trade channel's body work against the plain copy and the plain inflate it adds to.
#include <zlib.h>

#include <cstring>
#include <string>

#include "bench/bench.h"
#include "connections/trade/trade_packet_filter.h"
#include "formats/packet_types.h"
#include "formats/scrambler.h"
#include "support/fake_host.h"
#include "support/portable/helpers.h"

namespace quorvel::bench {
namespace {

constexpr size_t kBodySize = 60 * 1024;

std::string SampleBody() {
  std::string body(kBodySize, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + i / 97);
  return body;
}

// Rows of a report as a server sends them: digits and names that repeat now and then, as real ones do.
std::string ReportBody() {
  std::string body;
  uint32_t state = 12345;
  while (body.size() < kBodySize) {
    state = state * 1103515245 + 12345;
    body += "合同" + std::to_string(state % 100000) + "\x01" + std::to_string(state % 977) + ".50\x01买入\x06";
  }
  body.resize(kBodySize);
  return body;
}

const bool kScramble = [] {
  static const TEncrypt scrambler("ABCDEFGHIJKLMNO");
  static std::string body = SampleBody();
  static std::string copy(kBodySize, '\0');
  return AddFigure({"scramble_vs_memcpy",
                    [] {
                      scrambler.Encrypt(body, 0, body.size());
                      Consume(body.data());
                    },
                    [] {
                      std::memcpy(copy.data(), body.data(), body.size());
                      Consume(copy.data());
                    }});
}();

const bool kReceive = [] {
  static FakeHost host;
  static TTrade_PacketFilter filter(host, "");
  static const std::string plain = ReportBody();
  static TSocketPacket arrived;
  static TSocketPacket packet;
  static std::string inflated(kBodySize, '\0');
  std::string body = Deflate(plain);
  TEncrypt().Encrypt(body, 0, body.size());
  arrived.Init(body.size(), PT_TRADE_NOTICE);
  std::memcpy(arrived.Body().data(), body.data(), body.size());
  arrived.SetCompressed(true);
  static const std::string compressed = Deflate(plain);
  return AddFigure({"receive_vs_inflate",
                    [] {
                      packet.Assign(arrived);
                      filter.AfterReceive(packet);
                      Consume(packet.Body().data());
                    },
                    [] {
                      uLongf size = inflated.size();
                      uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                                 reinterpret_cast<const Bytef*>(compressed.data()), compressed.size());
                      Consume(inflated.data());
                    }});
}();

}  // namespace
}  // namespace quorvel::bench
