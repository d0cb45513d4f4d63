#include "connections/news/system_news.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/encoding.h"
#include "base/files.h"
#include "formats/data_resource_manager.h"
#include "support/fake_host.h"
#include "support/loopback.h"
#include "support/portable/data_blocks.h"
#include "support/portable/temp_dir.h"
#include "support/slow_peer.h"

namespace quorvel {
namespace {

// What a news window was given; it outlives the window.
struct ViewRecord {
  struct Row {
    std::string Key;
    std::string Caption;
    std::string Title;
  };
  std::vector<Row> Rows;
  int Selected = -1;
  std::vector<std::string> Arrived;
  std::vector<std::string> Navigated;
};

// Its "modal loop" is whatever the test puts in `on_show`.
class FakeNewsView final : public INewsView {
 public:
  FakeNewsView(std::shared_ptr<ViewRecord> record, std::function<void(ViewRecord&)> on_show)
      : record_(std::move(record)), on_show_(std::move(on_show)), window_([this](TMessage& message) {
          if (message.Msg != WM_NEWS_ITEM) return;
          record_->Arrived.push_back(reinterpret_cast<const TNewsItem*>(message.WParam)->KeyID);
        }) {}

  HWND Handle() const override { return window_.Handle(); }
  void ClearRows() override { record_->Rows.clear(); }
  int AddRow(const TNewsItem& item, const std::string& caption, const std::string& title) override {
    record_->Rows.push_back({item.KeyID, caption, title});
    return static_cast<int>(record_->Rows.size()) - 1;
  }
  void SelectRow(int row) override { record_->Selected = row; }
  void ShowModal() override {
    if (on_show_) on_show_(*record_);
  }
  void Navigate(const std::string& address) override { record_->Navigated.push_back(address); }

 private:
  std::shared_ptr<ViewRecord> record_;
  std::function<void(ViewRecord&)> on_show_;
  MessageWindow window_;
};

class NewsTest : public testing::Test {
 protected:
  NewsTest() {
    host_.AppPath = dir_ / "主机";
    host_.DataPath = dir_ / "数据";
    EnsureDirectory(host_.AppPath);
    EnsureDirectory(host_.DataPath);
    context_.Host = &host_;
    context_.MessageHub = &host_.MessageHub;
    host_.ActionListHost.ActionList = &menu_;
    context_.ActionListHost = &host_.ActionListHost;
    std::filesystem::create_directories(served_);
  }
  ~NewsTest() override {
    news_.reset();
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(served_, ignored);
  }

  void StartServer() {
    const uint16_t port = FreeLoopbackPort();
    server_ = StartPracticeServer(
        "news_server.py", port,
        "--script " + UnixPath(served_ / "script") + " --request-log " + UnixPath(served_ / "requests"));
    root_ = "http://127.0.0.1:" + std::to_string(port) + "/";
  }
  // The mode of the server's answers, and the announcements as key, title: the date is the same for all.
  void Serve(const std::string& mode, const std::vector<std::pair<std::string, std::string>>& items) const {
    std::string json = "[";
    for (const auto& [key, title] : items) {
      json += std::string(json.size() > 1 ? "," : "") + R"({"KEYID":")" + key + R"(","TITLE":")" + title +
              R"(","OPTDATE":"20260105083000"})";
    }
    WriteFileAtomically(served_ / "script", ToUtf8(mode + "\n" + json + "]"));
  }
  size_t Requests() const {
    return FileExists(served_ / "requests") ? SplitLines(ReadWholeFile(served_ / "requests")).size() : 0;
  }
  // Waits for so many more polls than have been made.
  bool WaitForPolls(size_t count) {
    const size_t target = Requests() + count;
    return PumpMessagesUntil([&] { return Requests() >= target; });
  }

  void Configure(const std::string& lines) const { WriteFileAtomically(host_.AppPath / "Config.ini", lines); }
  void Start(std::function<void(ViewRecord&)> on_show = {}) {
    news_.emplace(context_, [this, on_show](TSystem_News&) {
      views_.push_back(std::make_shared<ViewRecord>());
      return std::make_unique<FakeNewsView>(views_.back(), on_show);
    });
  }
  void LoginDone() { SendMessageW(news_->GetHandle(), HM_LOGIN_DONE, 0, 0); }
  std::string ReadKeys() const {
    return FileExists(host_.DataPath / "News.dat") ? ReadWholeFile(host_.DataPath / "News.dat") : "";
  }

  TempDir dir_;
  const std::filesystem::path served_ =
      "Z:/tmp/quorvel-news-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(FreeLoopbackPort());
  TActionList menu_{nullptr};
  FakeHost host_;
  TModuleContext context_;
  std::unique_ptr<SystemProgram> server_;
  std::string root_;
  std::optional<TSystem_News> news_;
  std::vector<std::shared_ptr<ViewRecord>> views_;
};

TEST_F(NewsTest, PollsTheListAndKeepsWhatTheGoodAnswersSay) {
  StartServer();
  Serve("good", {{"Ka", "交割公告"}, {"Kb", "休市通知"}});
  Configure("[NEWS]\r\nRootNode=" + root_ + "\r\nInterval=1\r\n[System]\r\nAutoPopNews=0\r\n");
  Start();
  LoginDone();
  EXPECT_TRUE(news_->IsPolling());
  ASSERT_TRUE(PumpMessagesUntil([&] { return news_->NewsCount() == 2; }));
  EXPECT_EQ(news_->GetTitle("Ka"), "交割公告");
  EXPECT_EQ(news_->GetTitle("ka"), "");
  TStringList unread;
  EXPECT_EQ(news_->GetUnreadKeys(unread), 2);
  EXPECT_EQ(unread, (TStringList{"Ka", "Kb"}));

  // Malformed, refused and missing answers change nothing.
  for (const char* mode : {"malformed", "refused", "missing"}) {
    Serve(mode, {{"Ka", "改"}, {"Kc", "新"}});
    ASSERT_TRUE(WaitForPolls(2)) << mode;
    EXPECT_EQ(news_->NewsCount(), 2u) << mode;
    EXPECT_EQ(news_->GetTitle("Ka"), "交割公告") << mode;
  }

  // A key that differs only in case updates the known item.
  Serve("good", {{"kA", "改过的交割公告"}, {"Kc", "新公告"}});
  ASSERT_TRUE(PumpMessagesUntil([&] { return news_->NewsCount() == 3; }));
  EXPECT_EQ(news_->GetTitle("kA"), "改过的交割公告");
  EXPECT_EQ(news_->GetTitle("Kc"), "新公告");
  EXPECT_TRUE(views_.empty());
}

TEST_F(NewsTest, PopsTheWindowUpForUnreadNewsButNeverOverAnOpenOne) {
  StartServer();
  Serve("good", {{"Ka", "交割公告"}});
  Configure("[NEWS]\r\nRootNode=" + root_ + "\r\nDelayTimer=50\r\nInterval=1\r\n");
  Start([&](ViewRecord& view) {
    if (views_.size() != 1) return;
    // While the first window is open, a new announcement reaches it, and no second window opens.
    Serve("good", {{"Ka", "交割公告"}, {"Kb", "休市通知"}});
    EXPECT_TRUE(PumpMessagesUntil([&] { return !view.Arrived.empty(); }));
    EXPECT_TRUE(WaitForPolls(3));
    EXPECT_EQ(views_.size(), 1u);
  });
  LoginDone();
  // The first pop-up waits its delay; the later one comes at once.
  ASSERT_TRUE(PumpMessagesUntil([&] { return views_.size() == 2; }));
  EXPECT_EQ(views_[0]->Rows.size(), 1u);
  EXPECT_EQ(views_[0]->Rows[0].Caption, "2026-01-05");
  EXPECT_EQ(views_[0]->Selected, 0);
  EXPECT_EQ(views_[0]->Arrived, TStringList{"Kb"});
  EXPECT_EQ(views_[1]->Rows.size(), 2u);
  EXPECT_EQ(views_[1]->Selected, 1);
  EXPECT_TRUE(PumpMessagesUntil([&] { return ReadKeys() == "Ka\r\nKb\r\n"; }));
  // Everything is read: no more pop-ups.
  ASSERT_TRUE(WaitForPolls(3));
  EXPECT_EQ(views_.size(), 2u);
}

TEST_F(NewsTest, WithoutPollingTheWindowStillOpensAndAPageIsOpenedByItsKey) {
  // The address of the news server comes from the configuration table; a row whose id is no number is passed over.
  WriteFileAtomically(host_.DataPath / "FileList.ini", "[FileList]\r\nConfig.Dat=0\r\n");
  WriteFileAtomically(host_.DataPath / "Config.Dat",
                      DatFile({DataBlock("TB_WH_COMDBCONFIG", {{"CFGID", 1, 10}, {"CFGCODE", 1, 60}},
                                         {{"x", "http://wrong/"}, {"4024", " http://127.0.0.1:1/ "}})}));
  Configure("[NEWS]\r\nRootNode=http://configured/\r\nTimeFlag=0\r\nViewNode=page/%s.html?k=%s\r\n");
  Start([&](ViewRecord&) { news_->OpenNewsItem("a b"); });
  LoginDone();
  EXPECT_FALSE(news_->IsPolling());
  EXPECT_EQ(news_->RootNode(), "http://127.0.0.1:1/");

  // The menu entry sits in the host's list, and opens the window with no key.
  TAction& action = news_->NewsAction();
  ASSERT_EQ(menu_.Actions(), std::vector<TAction*>{&action});
  EXPECT_EQ(action.ActionList(), &menu_);
  EXPECT_EQ(action.Category(), "系统");
  EXPECT_EQ(action.Caption(), "公告");
  EXPECT_EQ(action.Name(), "SysMenu_News");
  EXPECT_EQ(action.Tag(), -10);
  EXPECT_TRUE(action.Visible());
  EXPECT_TRUE(action.Execute());
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_TRUE(views_[0]->Rows.empty());
  EXPECT_EQ(views_[0]->Selected, -1);
  EXPECT_EQ(views_[0]->Navigated, TStringList{"http://127.0.0.1:1/page/a%20b.html?k=a%20b"});
  EXPECT_EQ(ReadKeys(), "a b\r\n");
  // Outside the window nothing is opened.
  news_->OpenNewsItem("c");
  EXPECT_EQ(ReadKeys(), "a b\r\n");
}

TEST_F(NewsTest, TheAddressComesFromTheTablesThatTheLoginReadAndTheFilesAreNotReadAgain) {
  // The login's file check read the configuration table; what lies in the directory since is not read.
  TDataResourceManager read;
  read.LoadBytes(DatFile({DataBlock("TB_WH_COMDBCONFIG", {{"CFGID", 1, 10}, {"CFGCODE", 1, 60}},
                                    {{"4024", "http://read-at-login/"}})}),
                 "Config.Dat");
  context_.WareTables.Publish(std::make_shared<TDataResourceManager>(std::move(read)));
  WriteFileAtomically(host_.DataPath / "FileList.ini", "[FileList]\r\nConfig.Dat=0\r\n");
  WriteFileAtomically(host_.DataPath / "Config.Dat",
                      DatFile({DataBlock("TB_WH_COMDBCONFIG", {{"CFGID", 1, 10}, {"CFGCODE", 1, 60}},
                                         {{"4024", "http://in-the-directory/"}})}));
  Configure("[NEWS]\r\nTimeFlag=0\r\n");
  Start();
  LoginDone();
  EXPECT_EQ(news_->RootNode(), "http://read-at-login/");
}

// The file of read keys is a convenience: what is in its way neither hides an announcement nor brings a box, and
// what stands there stays as it was.
TEST_F(NewsTest, AReadKeysFileThatCannotBeWrittenHidesNoAnnouncement) {
  const std::filesystem::path keys = host_.DataPath / "News.dat";
  std::filesystem::create_directory(keys);
  WriteFileAtomically(keys / "kept", "kept");
  Configure("[NEWS]\r\nRootNode=http://127.0.0.1:1/\r\nTimeFlag=0\r\n");
  int shown = 0;
  Start([&](ViewRecord&) {
    news_->OpenNewsItem("a");
    news_->OpenNewsItem("b");
    ++shown;
  });
  LoginDone();
  EXPECT_NO_THROW(news_->ShowNews({}));
  EXPECT_NO_THROW(news_->ShowNews({}));
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(views_.size(), 2u);
  EXPECT_EQ(views_[1]->Navigated.size(), 2u);
  // Once in the host's log, in words.
  EXPECT_EQ(host_.Log, TStringList{"无法写入文件[" + PathToText(keys) + "]:此处已有同名的文件夹"});
  EXPECT_TRUE(host_.Messages.empty());
  EXPECT_EQ(ReadWholeFile(keys / "kept"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keys), {}), 1);
}

// The items as `Serve` takes them: keys from a prefix and a number, each its own title.
std::vector<std::pair<std::string, std::string>> ManyItems(const std::string& prefix, size_t count) {
  std::vector<std::pair<std::string, std::string>> items;
  for (size_t i = 0; i < count; ++i) items.emplace_back(prefix + std::to_string(i), "公告" + std::to_string(i));
  return items;
}

// An answer past the bound is refused whole, and the kept list stops at it; each is told once in the host's log,
// and the items already kept go on changing.
TEST_F(NewsTest, AListPastItsBoundIsRefusedAndToldOnce) {
  StartServer();
  Serve("good", ManyItems("K", kNewsListMaxItems + 1));
  Configure("[NEWS]\r\nRootNode=" + root_ + "\r\nInterval=1\r\n[System]\r\nAutoPopNews=0\r\n");
  Start();
  LoginDone();
  const std::string too_long = "公告列表有10001条,超过10000条,不予处理";
  ASSERT_TRUE(PumpMessagesUntil([&] { return !host_.Log.empty(); }));
  ASSERT_TRUE(WaitForPolls(2));
  EXPECT_EQ(news_->NewsCount(), 0u);
  EXPECT_EQ(host_.Log, TStringList{too_long});

  Serve("good", ManyItems("K", kNewsListMaxItems));
  ASSERT_TRUE(PumpMessagesUntil([&] { return news_->NewsCount() == kNewsListMaxItems; }));
  auto more = ManyItems("New", 1);
  more.emplace_back("k7", "改过的公告");
  Serve("good", more);
  ASSERT_TRUE(PumpMessagesUntil([&] { return host_.Log.size() == 2; }));
  ASSERT_TRUE(WaitForPolls(2));
  EXPECT_EQ(host_.Log, (TStringList{too_long, "公告已有10000条,新的公告不予处理"}));
  EXPECT_EQ(news_->NewsCount(), kNewsListMaxItems);
  EXPECT_EQ(news_->GetTitle("k7"), "改过的公告");
  EXPECT_EQ(news_->GetTitle("New0"), "");
  TStringList unread;
  EXPECT_EQ(news_->GetUnreadKeys(unread), static_cast<int32_t>(kNewsListMaxItems));
}

// Below a second the server would be flooded, and beyond the longest wait that fits the product would overflow.
TEST_F(NewsTest, AnIntervalBelowASecondOrBeyondTheLongestWaitTakesTheDefault) {
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/";
  const struct {
    const char* interval;
    uint32_t ms;
  } cases[] = {
      {"1", 1'000},        {"90", 90'000},         {"4294967", 4'294'967'000}, {"0", 60'000}, {"-5", 60'000},
      {"4294968", 60'000}, {"2147483647", 60'000}, {"99999999999", 60'000},    {"x", 60'000},
  };
  for (const auto& each : cases) {
    Configure("[NEWS]\r\nRootNode=" + unreachable + "\r\nInterval=" + each.interval + "\r\n");
    Start();
    LoginDone();
    EXPECT_EQ(news_->PollIntervalMs(), each.ms) << each.interval;
    news_.reset();
  }
}

// Stopping the polling thread cancels its request: nobody waits for a list that does not come.
TEST_F(NewsTest, GoesAtOnceWhileTheListIsSilentOrTrickles) {
  for (const SlowPeer::TKind kind : {SlowPeer::TKind::kSilent, SlowPeer::TKind::kTrickle}) {
    SlowPeer server(kind);
    Configure("[NEWS]\r\nRootNode=" + server.Address() + "\r\n");
    Start();
    LoginDone();
    ASSERT_TRUE(PumpMessagesUntil([&] { return server.Requests() > 0; }));
    news_.reset();
    server.Release();
    EXPECT_TRUE(server.NoneWaitedOut());
  }
}

}  // namespace
}  // namespace quorvel
