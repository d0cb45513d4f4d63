// A module context on the fake host, with observers in the place of the login window, the pop-ups and the end of
// the process, for the tests of the trade objects and the login sequence.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "connections/trade/trade_popups.h"
#include "core/module_context.h"
#include "support/fake_host.h"
#include "support/portable/temp_dir.h"

namespace quorvel {

// Records how the process would have ended.
class TProcessEndProbe final : public IProcessEnd {
 public:
  std::vector<std::string> Calls;
  void TerminateApplication() override { Calls.push_back("terminate"); }
  void EndProcess(uint32_t exit_code) override { Calls.push_back("end " + std::to_string(exit_code)); }
};

class TPopupProbe final : public ITradePopups {
 public:
  struct Popup {
    std::string Text;
    std::string Title;
    bool KeepOpen = false;
    std::function<void()> OnLink;
  };
  std::vector<Popup> Shown;
  std::vector<std::string> Forms;

  void ShowPopupMessage(const std::string& text) override { Shown.push_back({text, "", false, nullptr}); }
  void ShowPopupMessageEx(const std::string& text, const std::string& title, bool keep_open,
                          std::function<void()> on_link) override {
    Shown.push_back({text, title, keep_open, std::move(on_link)});
  }
  void ShowModuleForm(const std::string& form_name) override { Forms.push_back(form_name); }
};

// A login window whose modal loop runs `OnShow`, which plays the trader and the channel, and then ends with the
// modal result that was set, or with `Unset` when none was.
class TLoginWindowProbe final : public ILoginWindow {
 public:
  static constexpr int32_t kUnset = -1;
  explicit TLoginWindowProbe(std::function<void(TLoginWindowProbe&)> on_show, int& made, int& freed)
      : on_show_(std::move(on_show)), freed_(freed) {
    ++made;
  }
  ~TLoginWindowProbe() override { ++freed_; }

  int32_t ShowModal() override {
    result_ = kUnset;
    if (on_show_) on_show_(*this);
    return result_;
  }
  void SetModalResult(int32_t result) override { result_ = result; }
  int32_t Result() const { return result_; }

 private:
  std::function<void(TLoginWindowProbe&)> on_show_;
  int& freed_;
  int32_t result_ = kUnset;
};

struct TTradeFixture {
  // The host's directory, where "Config.ini" lies.
  TempDir Directory;
  FakeHost Host;
  TModuleContext Context;
  TProcessEndProbe ProcessEnd;
  TPopupProbe Popups;
  int WindowsMade = 0;
  int WindowsFreed = 0;
  // What each login window does while it is shown.
  std::function<void(TLoginWindowProbe&)> OnWindowShown;

  TTradeFixture() {
    Host.AppPath = Directory.Path();
    Context.Host = &Host;
    Context.MessageHub = &Host.MessageHub;
    Context.TradeChannel = &Trade();
    Context.MarketChannel = &Host.Channel("Market");
    Context.ProcessEnd = &ProcessEnd;
    Context.LoginWindow.SetMaker([this] {
      return std::make_unique<TLoginWindowProbe>(
          [this](TLoginWindowProbe& window) {
            if (OnWindowShown) OnWindowShown(window);
          },
          WindowsMade, WindowsFreed);
    });
    Trade().Settings.ServerName = "交易服务器";
  }

  FakeChannel& Trade() { return Host.Channel("Trade"); }
};

}  // namespace quorvel
