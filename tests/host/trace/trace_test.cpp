#include "host/trace.h"

#include <gtest/gtest.h>

#include "support/portable/temp_dir.h"

namespace quorvel {
namespace {

TEST(Trace, WritesOneUtf8LinePerEventAndHidesPasswords) {
  const TempDir directory;
  {
    Trace trace(directory / "trace.txt");
    trace.Value("Trade.TraderID", "8888000001");
    trace.Value("Trade.Password", "888888");
    trace.Value("Credentials.PASSWORD", "888888");
    trace.Code(0xE001);
    trace.Message("登录失败!原因:<BR>\r\n密码错误\n");
    trace.Error("错误");
    trace.Notice("公告");
    trace.Log("日志");
    trace.Packet("Market", 0x6600, std::string("\x00\xAB", 2));
    trace.Packet("Trade", 0x0102, "");
  }
  EXPECT_EQ(directory.Read("trace.txt"),
            "value Trade.TraderID=8888000001\n"
            "value Trade.Password=***\n"
            "value Credentials.PASSWORD=***\n"
            "code E001\n"
            "message \xE7\x99\xBB\xE5\xBD\x95\xE5\xA4\xB1\xE8\xB4\xA5!\xE5\x8E\x9F\xE5\x9B\xA0:<BR>\\r\\n"
            "\xE5\xAF\x86\xE7\xA0\x81\xE9\x94\x99\xE8\xAF\xAF\\n\n"
            "error \xE9\x94\x99\xE8\xAF\xAF\n"
            "notice \xE5\x85\xAC\xE5\x91\x8A\n"
            "log \xE6\x97\xA5\xE5\xBF\x97\n"
            "packet Market 6600 00AB\n"
            "packet Trade 0102 \n");
}

TEST(Trace, WithoutAFileWritesNothing) {
  Trace trace;
  trace.Log("nowhere");
}

}  // namespace
}  // namespace quorvel
