#include "base/inflate.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

#include "base/error.h"
#include "base/numbers.h"
#include "base/scope_exit.h"

namespace quorvel {
namespace {

// Enough for most bodies to be inflated in one call, which spares zlib its sliding window.
constexpr size_t kFirstSize = size_t{64} * 1024;

[[noreturn]] void Fail(const char* cause) {
  throw Error(std::string("数据解压失败:") + cause);
}

}  // namespace

std::string Inflate(std::string_view compressed, size_t limit) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) Fail("内存不足");
  const ScopeExit end([&] { inflateEnd(&stream); });
  stream.next_in = reinterpret_cast<const Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());

  // One byte of room past the limit tells a stream that goes on from one that ends exactly there.
  const size_t room = limit + 1;
  std::string inflated;
  for (;;) {
    inflated.resize(std::min(room, std::max(kFirstSize, inflated.size() * 2)));
    stream.next_out = reinterpret_cast<Bytef*>(inflated.data()) + stream.total_out;
    stream.avail_out = static_cast<uInt>(inflated.size() - stream.total_out);
    const int result = inflate(&stream, Z_FINISH);
    if (stream.total_out > limit) throw InputRefused("解压后超过" + SizeText(limit));
    if (result == Z_STREAM_END) break;
    if (result != Z_BUF_ERROR) Fail("数据已损坏");
    if (stream.avail_out > 0) Fail("数据不完整");
  }
  inflated.resize(stream.total_out);
  return inflated;
}

}  // namespace quorvel
