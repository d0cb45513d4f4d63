#include <gtest/gtest.h>
#include <winsock2.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "base/error.h"
#include "platform/http_client.h"
#include "platform/md5.h"
#include "support/loopback.h"
#include "support/portable/helpers.h"
#include "support/portable/temp_dir.h"
#include "support/slow_peer.h"

namespace quorvel {
namespace {

TEST(Md5, DigestsBytesAndFilesAlike) {
  EXPECT_EQ(Md5Digest(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Md5Digest("abc"), "900150983CD24FB0D6963F7D28E17F72");
  const TempDir dir;
  std::string large;
  for (int i = 0; i < 50'000; ++i) large += std::to_string(i);
  EXPECT_EQ(Md5DigestOfFile(dir.Write("誠.Dat", large)), Md5Digest(large));
  EXPECT_EQ(Md5DigestOfFile(dir / "missing"), Md5Digest(""));
}

// A web server that answers every request with the same bytes and closes.
ScriptedPeer Answering(std::string answer, std::string* request = nullptr) {
  return ScriptedPeer([answer = std::move(answer), request](uintptr_t connection) {
    std::string head;
    while (!head.ends_with("\r\n\r\n")) {
      const std::string byte = ScriptedPeer::Read(connection, 1);
      if (byte.empty()) return;
      head += byte;
    }
    if (request) *request = head;
    ScriptedPeer::Write(connection, answer);
  });
}

TEST(HttpGet, GivesTheBodyOfA2xxAnswerAndThrowsOtherwise) {
  std::string request;
  const ScriptedPeer good = Answering("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n{\"a\":1}", &request);
  const std::string base = "http://127.0.0.1:" + std::to_string(good.Port());
  EXPECT_EQ(HttpGet(base + "/getInfo.do?TABLE=TB&SEARCH=STATE@Y,MODULE@INFO"), "{\"a\":1}");
  EXPECT_TRUE(request.starts_with("GET /getInfo.do?TABLE=TB&SEARCH=STATE@Y,MODULE@INFO HTTP/1.1\r\n")) << request;

  const ScriptedPeer missing = Answering("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  EXPECT_NE(ErrorOf([&] { HttpGet("http://127.0.0.1:" + std::to_string(missing.Port()) + "/x"); }).find("404"),
            std::string::npos);
  // A server that closes before the length that it said.
  const ScriptedPeer cut = Answering("HTTP/1.1 200 OK\r\nContent-Length: 21\r\n\r\n{\"a\":1}");
  EXPECT_NE(ErrorOf([&] {
              HttpGet("http://127.0.0.1:" + std::to_string(cut.Port()) + "/x");
            }).find("回答不完整,只收到7字节,应有21字节"),
            std::string::npos);
  const ScriptedPeer closing = Answering("");
  EXPECT_THROW(HttpGet("http://127.0.0.1:" + std::to_string(closing.Port()) + "/x"), Error);
  const ScriptedPeer silent([](uintptr_t connection) { ScriptedPeer::ReadToEnd(connection); });
  EXPECT_THROW(HttpGet("http://127.0.0.1:" + std::to_string(silent.Port()) + "/x", {.ReceiveMs = 200}), Error);
  EXPECT_THROW(HttpGet("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/x"), Error);
  EXPECT_THROW(HttpGet("getInfo.do"), Error);
}

// A server that sends nothing, or a byte now and then, within every time-out of a read: the request as a whole
// ends at its bound, or as soon as another thread cancels it, and never waits for the server to give up.
TEST(HttpGet, EndsAtItsWholeBoundOrWhenCancelledWhateverTheServerDoes) {
  const struct {
    SlowPeer::TKind kind;
    bool cancelled;
    const char* said;
  } cases[] = {
      {SlowPeer::TKind::kSilent, false, "1秒内没有收到完整的回答"},
      {SlowPeer::TKind::kTrickle, false, "1秒内没有收到完整的回答"},
      {SlowPeer::TKind::kSilent, true, "已取消"},
      {SlowPeer::TKind::kTrickle, true, "已取消"},
  };
  for (const auto& each : cases) {
    SlowPeer server(each.kind, 50);
    const THttpCancel cancel;
    std::thread canceller;
    if (each.cancelled) {
      canceller = std::thread([&] {
        while (server.Requests() == 0) Sleep(10);
        cancel.Cancel();
      });
    }
    const THttpTimeouts timeouts{.TotalMs = each.cancelled ? 60'000 : 800};
    const std::string error = ErrorOf([&] { HttpGet(server.Address("/page.html"), timeouts, &cancel); });
    server.Release();
    if (canceller.joinable()) canceller.join();
    EXPECT_NE(error.find(each.said), std::string::npos) << error;
    EXPECT_TRUE(server.NoneWaitedOut()) << error;
    // A cancelled one stays so: the next request ends before it begins.
    if (each.cancelled) {
      EXPECT_NE(ErrorOf([&] { HttpGet(server.Address(), {}, &cancel); }).find("已取消"), std::string::npos);
    }
  }
}

// A body that goes beyond the longest taken, with its length said or in chunks without end, ends the request and
// says why; one of exactly that length still comes whole.
TEST(HttpGet, TakesNoBodyBeyondItsLongest) {
  const auto sending = [](size_t size, bool chunked) {
    return ScriptedPeer([size, chunked](uintptr_t connection) {
      for (std::string head; !head.ends_with("\r\n\r\n");) {
        const std::string byte = ScriptedPeer::Read(connection, 1);
        if (byte.empty()) return;
        head += byte;
      }
      const std::string block(64 * 1024, 'a');
      std::ostringstream chunk;
      chunk << std::hex << block.size() << "\r\n" << block << "\r\n";
      ScriptedPeer::Write(connection, chunked
                                          ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                          : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n");
      // Until all is sent or the client goes.
      for (size_t sent = 0; sent < size; sent += block.size()) {
        const std::string part = chunked ? chunk.str() : block.substr(0, std::min(block.size(), size - sent));
        if (send(connection, part.data(), static_cast<int>(part.size()), 0) <= 0) return;
      }
    });
  };
  const struct {
    size_t size;
    bool chunked;
    bool taken;
  } cases[] = {
      {kHttpMaxBodyBytes, false, true},
      {kHttpMaxBodyBytes + 1, false, false},
      {kHttpMaxBodyBytes + 1, true, false},
  };
  for (const auto& each : cases) {
    const ScriptedPeer server = sending(each.size, each.chunked);
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/page.html";
    if (each.taken) {
      EXPECT_EQ(HttpGet(address).size(), each.size);
    } else {
      EXPECT_NE(ErrorOf([&] { HttpGet(address); }).find("回答超过4MB"), std::string::npos) << each.size;
    }
  }
}

}  // namespace
}  // namespace quorvel
