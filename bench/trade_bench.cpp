// The trade channel's body work against the plain copy and the plain inflate it adds to.
#include <cstring>
#include <string>

#include "bench/bench.h"
#include "formats/scrambler.h"

namespace quorvel::bench {
namespace {

constexpr size_t kBodySize = 60 * 1024;

std::string SampleBody() {
  std::string body(kBodySize, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + i / 97);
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

}  // namespace
}  // namespace quorvel::bench
