#include "core/login_manage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/error.h"
#include "platform/message_pump.h"
#include "support/fake_host.h"
#include "support/portable/helpers.h"
#include "toolkit/application.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

// A login step whose outcomes the test lists, one for each time it runs; the last one repeats.
class TStepProbe final : public TModuleObject<ILoginStep, IModuleName> {
 public:
  TStepProbe(std::string name, std::vector<bool> outcomes, bool needed, std::vector<std::string>& log)
      : LastError(name + " failed"),
        name_(std::move(name)),
        outcomes_(std::move(outcomes)),
        needed_(needed),
        log_(log) {}

  std::function<void()> OnExecute;
  std::string LastError;

  bool Execute() override {
    log_.push_back(name_);
    if (OnExecute) OnExecute();
    const bool ok = outcomes_[std::min(runs_++, outcomes_.size() - 1)];
    return ok;
  }
  bool IsNeeded() override { return needed_; }
  std::string GetLastError() override { return LastError; }
  std::string GetName() override { return name_; }

 private:
  std::string name_;
  std::vector<bool> outcomes_;
  bool needed_;
  std::vector<std::string>& log_;
  size_t runs_ = 0;
};

// An object with no login step.
class TOtherProbe final : public TModuleObject<IModuleName> {
 public:
  std::string GetName() override { return "Other"; }
};

class TWindowProbe final : public ILoginWindow {
 public:
  int32_t ShowModal() override { return kModalOk; }
  void SetModalResult(int32_t) override {}
};

class LoginManage : public testing::Test {
 protected:
  LoginManage() {
    context.Host = &host;
    context.MessageHub = &host.MessageHub;
    context.LoginWindow.SetMaker([] { return std::make_unique<TWindowProbe>(); });
  }

  TStepProbe& Step(std::string name, std::vector<bool> outcomes, bool needed = true) {
    steps.push_back(std::make_unique<TStepProbe>(std::move(name), std::move(outcomes), needed, log));
    host.Modules.push_back(steps.back().get());
    return *steps.back();
  }

  size_t LoginDonePosted() const {
    return std::ranges::count(host.MessageHub.Posted, HM_LOGIN_DONE, &FakeMessageHub::Code::Number);
  }

  FakeHost host;
  TModuleContext context;
  TLoginManage manager{context};
  TOtherProbe other;
  std::vector<std::unique_ptr<TStepProbe>> steps;
  std::vector<std::string> log;
};

TEST_F(LoginManage, AStepThatIsNotNeededOnlyGivesANotice) {
  Step("Trade.Login", {true});
  host.Modules.push_back(&other);
  Step("Market.Login", {true});
  Step("FTP.Login", {false}, false);
  EXPECT_TRUE(manager.Execute());
  EXPECT_EQ(log, (std::vector<std::string>{"Trade.Login", "Market.Login", "FTP.Login"}));
  EXPECT_EQ(host.MessagesOf("Notice"), std::vector<std::string>{"FTP.Login failed"});
  EXPECT_TRUE(host.MessagesOf("Error").empty());
  EXPECT_EQ(LoginDonePosted(), 1u);
  EXPECT_EQ(host.MessagesOf("CloseWaiting").size(), 1u);
}

TEST_F(LoginManage, AStepThatIsNotNeededAndGivesNoReasonShowsNothing) {
  // As the trade step of the offline mode does when the market fails: the market step tells why.
  Step("Trade.Login", {false}, false).LastError = " \r\n";
  Step("Market.Login", {true});
  EXPECT_TRUE(manager.Execute());
  EXPECT_TRUE(host.MessagesOf("Notice").empty());
  EXPECT_EQ(LoginDonePosted(), 1u);
}

TEST_F(LoginManage, ANeededStepThatFailsShowsItsErrorAndStartsAgainFromTheFirst) {
  Step("Trade.Login", {true});
  Step("Market.Login", {false, false, true});
  Step("FTP.Login", {true});
  EXPECT_TRUE(manager.Execute());
  EXPECT_EQ(log, (std::vector<std::string>{"Trade.Login", "Market.Login", "Trade.Login", "Market.Login", "Trade.Login",
                                           "Market.Login", "FTP.Login"}));
  EXPECT_EQ(host.MessagesOf("Error"), (std::vector<std::string>{"Market.Login failed", "Market.Login failed"}));
  EXPECT_EQ(LoginDonePosted(), 1u);
  // The wait text goes before each error is shown.
  EXPECT_EQ(host.Messages[0].Kind, "CloseWaiting");
  EXPECT_EQ(host.Messages[1].Kind, "Error");
}

TEST_F(LoginManage, TheNamedStepIsSkipped) {
  Step("Trade.Login", {false});
  Step("Market.Login", {true});
  EXPECT_TRUE(manager.LoginAll("TRADE.login"));
  EXPECT_EQ(log, std::vector<std::string>{"Market.Login"});
}

TEST_F(LoginManage, TheExitButtonEndsTheSequenceAtOnceWithoutLoginDone) {
  Step("Trade.Login", {true}).OnExecute = [&] { context.LoginWindow.SetExitRequested(true); };
  Step("Market.Login", {true});
  EXPECT_TRUE(manager.Execute());
  EXPECT_EQ(log, std::vector<std::string>{"Trade.Login"});
  EXPECT_EQ(LoginDonePosted(), 0u);
  EXPECT_EQ(host.MessagesOf("CloseWaiting").size(), 1u);
}

TEST_F(LoginManage, AWindowLeftOpenByAStepIsFreedAtTheEnd) {
  Step("Market.Login", {true}).OnExecute = [&] { context.LoginWindow.Ensure(); };
  EXPECT_TRUE(manager.Execute());
  EXPECT_EQ(context.LoginWindow.Window(), nullptr);
  EXPECT_EQ(LoginDonePosted(), 1u);
}

TEST_F(LoginManage, AnErrorInAStepClosesTheWaitTextAndReachesTheHost) {
  Step("Trade.Login", {true}).OnExecute = [] { throw Error("broken"); };
  EXPECT_EQ(ErrorOf([&] { manager.Execute(); }), "broken");
  EXPECT_EQ(host.MessagesOf("CloseWaiting").size(), 1u);
  EXPECT_EQ(LoginDonePosted(), 0u);
}

TEST_F(LoginManage, TheErrorShownIsTheFailingStepsOwnAndABlankOneShowsNoBox) {
  // The trade step succeeded and keeps its success text; the market step's reason is what the trader reads.
  Step("Trade.Login", {true}).LastError = "登录[交易服务器]成功!";
  Step("Market.Login", {false, false, true}).LastError = "登录行情服务器失败!原因:登录应答超时";
  Step("FTP.Login", {true});
  int runs = 0;
  // On the second pass the market step fails without a reason: the pass starts again without a box.
  steps[1]->OnExecute = [&] {
    if (++runs == 2) steps[1]->LastError = " ";
  };
  EXPECT_TRUE(manager.Execute());
  EXPECT_EQ(host.MessagesOf("Error"), std::vector<std::string>{"登录行情服务器失败!原因:登录应答超时"});
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(LoginDonePosted(), 1u);
}

// The application as the host hands it over, for as long as it lives; a step terminates it. The quit request is taken
// from the queue again at the end, so that the loops of the next test run.
struct TEndingApplication {
  TEndingApplication() : previous(Application()) { SetApplication(application); }
  ~TEndingApplication() {
    for (MSG message; PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);) {
    }
    SetApplication(previous);
  }

  TApplication application;
  TApplication& previous;
};

TEST_F(LoginManage, ATerminatingApplicationEndsTheSequenceWithoutABoxAndWithoutLoginDone) {
  // Where the trader closes the program: the step that ends with it, failing or not, is the last one that runs.
  const struct {
    const char* name;
    std::vector<bool> outcomes;
    bool needed;
    std::function<void()> terminate;
  } cases[] = {
      // A needed step fails once: a second pass would end the sequence, not hang the test.
      {"a needed step fails", {false, true}, true, [] { Terminate(); }},
      {"a step that is not needed fails", {false}, false, [] { Terminate(); }},
      {"a step succeeds", {true}, true, [] { Terminate(); }},
      // The quit message met by a loop inside the step, which put it back for the loops further out.
      {"a loop put the quit request back",
       {false, true},
       true,
       [] {
         PostQuitMessage(0);
         EXPECT_FALSE(ProcessPendingMessages());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TEndingApplication ending;
    host.Modules.clear();
    host.Messages.clear();
    steps.clear();
    log.clear();
    Step("Trade.Login", {true});
    Step("Market.Login", c.outcomes, c.needed).OnExecute = c.terminate;
    Step("FTP.Login", {true});
    // A window left open, as the offline market step leaves it, goes too.
    context.LoginWindow.Ensure();
    EXPECT_FALSE(manager.Execute());
    EXPECT_EQ(log, (std::vector<std::string>{"Trade.Login", "Market.Login"}));
    EXPECT_TRUE(host.MessagesOf("Error").empty());
    EXPECT_TRUE(host.MessagesOf("Notice").empty());
    EXPECT_EQ(host.MessagesOf("CloseWaiting").size(), 1u);
    EXPECT_EQ(LoginDonePosted(), 0u);
    EXPECT_EQ(context.LoginWindow.Window(), nullptr);
  }
}

TEST_F(LoginManage, ASequenceStartedWhileTheApplicationEndsRunsNoStep) {
  const TEndingApplication ending;
  Step("Trade.Login", {true});
  Terminate();
  EXPECT_FALSE(manager.Execute());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(LoginDonePosted(), 0u);
}

TEST_F(LoginManage, AnEmptyListSucceedsAtOnce) {
  EXPECT_TRUE(manager.Execute());
  EXPECT_EQ(LoginDonePosted(), 1u);
  EXPECT_EQ(manager.GetName(), "Sys.LoginManage");
  EXPECT_TRUE(manager.CheckLoginKind("any"));
  EXPECT_EQ(manager.GetLastError(), "");
}

}  // namespace
}  // namespace quorvel
