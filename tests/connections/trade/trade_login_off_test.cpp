/*
 * Sends the log-off object account ids in two packet types and checks whether the process ends.
 * Each row sets the plug-in flag and the own login id in the host before the reported id arrives.
 * An ending must leave its message, the log-off code and two ordered process calls; a quiet row
 * leaves neither message nor call.
 */
#include "connections/trade/trade_login_off.h"

#include <gtest/gtest.h>

#include "formats/packet_types.h"
#include "platform/this_module.h"
#include "trade_fixture.h"

namespace quorvel {
namespace {

TEST(TradeLoginOff, ANewerLoginOfTheAccountEndsTheProcessAfterTheMessage) {
  // The second recorded call must carry the module handle, cut to its low 32 bits, as the exit
  // code.
  const std::string module_code =
      "end " + std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ModuleInstance())));
  // Ids compare as numbers beyond the signed 32-bit range: 3000000000 beats 2999999999. An empty
  // own id loses to 5, and a body without a number ends nothing.
  const struct {
    const char* plugin;
    const char* own;
    const char* body;
    bool ends;
  } cases[] = {
      {"", "3000000001", "3000000001", false},
      {"", "3000000001", " 3000000002\0", true},
      {"", "2999999999", "3000000000", true},
      {"TRUE", "1", "3000000002", false},
      {"0", "1", "2", true},
      {"1", "1", "2", false},
      {"", "1", "abc", false},
      {"", "", "5", true},
  };
  for (const auto& c : cases) {
    TTradeFixture fixture;
    fixture.Host.Strings["SetInPluginFlag"] = c.plugin;
    fixture.Host.Strings["Trade.LoginID"] = c.own;
    TTrade_LoginOff login_off(fixture.Context);
    for (const uint16_t type : {PT_TRADE_LOGIN_NOTIFY, PT_TRADE_LOGOUT}) {
      fixture.ProcessEnd.Calls.clear();
      fixture.Host.Messages.clear();
      // Both packet types share one context, so the mark left by the first ending is cleared
      // before the second.
      fixture.Context.ProcessEnding = false;
      TSocketPacket packet;
      packet.Init(0, type);
      packet.SetBodyText(std::string(c.body, std::char_traits<char>::length(c.body) + 1));
      login_off.OnPacket(packet);
      const std::string label = std::string(c.plugin) + "|" + c.own + "|" + c.body;
      if (c.ends) {
        EXPECT_EQ(fixture.ProcessEnd.Calls, (std::vector<std::string>{"terminate", module_code})) << label;
        EXPECT_EQ(fixture.Host.MessagesOf("MessageBox"),
                  std::vector<std::string>{"<RED>您的账户在别处登录,您被迫下线!</C>"});
        EXPECT_EQ(fixture.Host.MessageHub.Sent.back().Number, HM_LOGOFF);
        // The server's answer to that log-off, or a further report, while the process ends: nothing more.
        login_off.OnPacket(packet);
        EXPECT_EQ(fixture.ProcessEnd.Calls.size(), 2u) << label;
        EXPECT_EQ(fixture.Host.MessagesOf("MessageBox").size(), 1u) << label;
      } else {
        EXPECT_TRUE(fixture.ProcessEnd.Calls.empty()) << label;
        EXPECT_TRUE(fixture.Host.Messages.empty()) << label;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
