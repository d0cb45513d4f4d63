// The module context that the login window's tests share: the fake host in a directory of its own, its two login
// channels with their server names, and an observer in the place of the end of the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/module_context.h"
#include "support/fake_host.h"
#include "support/portable/temp_dir.h"

namespace quorvel {

class TProcessEndProbe final : public IProcessEnd {
 public:
  std::vector<uint32_t> Ended;
  void TerminateApplication() override {}
  void EndProcess(uint32_t exit_code) override { Ended.push_back(exit_code); }
};

struct TLoginContext {
  TempDir Directory;
  FakeHost Host;
  TModuleContext Context;
  TProcessEndProbe ProcessEnd;
  bool AutoLoginPending = true;

  TLoginContext() {
    Host.AppPath = Directory.Path();
    Host.ImagePath = Directory / "Images/";
    Host.Version = "1.0.20";
    Context.Host = &Host;
    Context.TradeChannel = &Host.Channel("Trade");
    Context.MarketChannel = &Host.Channel("Market");
    Context.ProcessEnd = &ProcessEnd;
    Host.Channel("Trade").Settings.ServerName = "交易服务器";
    Host.Channel("Market").Settings.ServerName = "行情服务器";
  }

  // How often the channel was asked to connect.
  int Connects(const std::string& channel) const {
    int count = 0;
    for (const std::string& call : Host.Calls) count += call.starts_with(channel + ".Connect") ? 1 : 0;
    return count;
  }
};

}  // namespace quorvel
