#include "connections/news/system_news.h"

#include <mutex>

#include "base/encoding.h"
#include "base/files.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "base/scope_exit.h"
#include "core/ware_tables.h"
#include "platform/http_client.h"
#include "platform/system_error.h"
#include "platform/worker_thread.h"

namespace quorvel {

std::atomic<bool> AutoPopNews = true;

namespace {

// Posted to the hidden window when a refusal waits to be told in the host's log.
constexpr UINT WM_NEWS_REFUSED = WM_USER + 103;

constexpr std::string_view kDefaultDownNode = "getInfo.do?TABLE=TB_FB_INFO&IDX=1&SIZE=10&SEARCH=STATE@Y,MODULE@INFO";
constexpr std::string_view kDefaultViewNode = "file/txt/INFO/%s/%s.HTML";
constexpr int32_t kRootNodeConfig = 4024;
constexpr int32_t kDefaultIntervalSeconds = 60;
// The longest sleep in milliseconds that a 32-bit wait takes, short of waiting for ever.
constexpr int32_t kMaxIntervalSeconds = (UINT32_MAX - 1) / 1000;

// Below a second the server would be flooded, and beyond the longest wait the product would not fit.
uint32_t NewsIntervalMs(int32_t seconds) {
  return static_cast<uint32_t>(seconds >= 1 && seconds <= kMaxIntervalSeconds ? seconds : kDefaultIntervalSeconds) *
         1000;
}

IniFile ConfigFile(IModuleHost& host) {
  return IniFile(host.GetAppPath() / "Config.ini");
}

}  // namespace

// The polling thread. It sleeps on an event, so that a stop ends its wait at once, and its request is cancelled
// with it; at process exit the system ends it with the others, and the wait for it returns at once.
class TUpdateNews {
 public:
  TUpdateNews(TSystem_News& news, uint32_t interval_ms)
      : news_(news), interval_ms_(interval_ms), stop_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!stop_event_) ThrowSystemError("CreateEvent");
    thread_ = StartWorkerThread([this] { Run(); });
  }

  // The thread may be waiting for a window of this thread to handle its message, so those go on being handled;
  // with its request cancelled and its sleep ended, nothing else holds it.
  ~TUpdateNews() {
    SetEvent(stop_event_.Get());
    cancel_.Cancel();
    const HANDLE thread = thread_.Get();
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
      MSG ignored;
      PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }

  uint32_t IntervalMs() const { return interval_ms_; }
  bool Stopping() const { return WaitForSingleObject(stop_event_.Get(), 0) == WAIT_OBJECT_0; }

 private:
  void Run() {
    while (!Stopping()) {
      news_.Poll(cancel_);
      WaitForSingleObject(stop_event_.Get(), interval_ms_);
    }
  }

  TSystem_News& news_;
  const uint32_t interval_ms_;
  UniqueKernelHandle stop_event_;
  THttpCancel cancel_;
  UniqueKernelHandle thread_;
};

TSystem_News::TSystem_News(TModuleContext& context, TNewsViewFactory view_factory)
    : context_(context), view_factory_(std::move(view_factory)), popup_timer_([this] {
        popup_timer_.Stop();
        first_popup_ = false;
        if (!pending_key_.empty()) ShowNews(pending_key_);
      }) {
  try {
    read_keys_.Load(ReadKeysFile());
  } catch (const std::exception& error) {
    // A file that cannot be read is never written over: what the trader reads now is remembered for this session.
    keys_file_readable_ = false;
    ReportKeysFileFailure(error.what());
  }
  news_action_.SetName("SysMenu_News");
  news_action_.SetCategory(context_.Texts.Text(S_Word_System));
  news_action_.SetCaption(context_.Texts.Text(S_Word_Notice));
  news_action_.SetTag(-10);
  news_action_.OnExecute = [this](TComponent&) { ShowNews({}); };
  const IniFile config = ConfigFile(*context_.Host);
  news_action_.SetVisible(config.ReadBool("System", "NewsVisible", true));
  if (IActionListHost* actions = context_.ActionListHost) {
    if (TActionList* list = actions->GetActionList()) list->Add(news_action_);
  }
  AutoPopNews = config.ReadBool("System", "AutoPopNews", true);
}

TSystem_News::~TSystem_News() {
  // A pop-up that the thread sends while it is being stopped opens no window any more.
  closing_ = true;
  poller_.reset();
}

uint32_t TSystem_News::PollIntervalMs() const {
  return poller_ ? poller_->IntervalMs() : 0;
}

std::filesystem::path TSystem_News::ReadKeysFile() const {
  return context_.Host->GetDataPath() / "News.dat";
}

void TSystem_News::OnCommand(TMessage& message) {
  if (message.Msg == HM_LOGIN_DONE) LoadNewsConfig();
}

void TSystem_News::Dispatch(TMessage& message) {
  if (message.Msg == WM_NEWS_POPUP && message.WParam != 0 && !closing_) {
    Popup(*reinterpret_cast<const std::string*>(message.WParam));
  } else if (message.Msg == WM_NEWS_REFUSED) {
    std::string text;
    {
      const std::scoped_lock lock(news_lock_);
      text = std::exchange(refusal_to_tell_, {});
    }
    if (!text.empty()) context_.Host->WriteLog(text);
  }
}

void TSystem_News::LoadNewsConfig() {
  const IniFile config = ConfigFile(*context_.Host);
  std::string root = config.ReadString("NEWS", "RootNode");
  // The tables that this login's file check read; without that check (offline), the directory is read now, on a
  // worker, while the windows go on answering.
  IModuleHost& host = *context_.Host;
  TWareTables::TTables tables = context_.WareTables.Current(host);
  if (!tables) tables = context_.WareTables.LoadWhileAnswering(host, host.GetDataPath());
  const TMemDataSetEx* table = tables ? tables->FindDataSet("TB_WH_COMDBCONFIG") : nullptr;
  if (table && table->IsOpen()) {
    const auto id = table->FieldIndex("CFGID");
    const auto code = table->FieldIndex("CFGCODE");
    for (size_t row = 0; id && row < table->RowCount(); ++row) {
      // A row whose id is no number is passed over: it must not switch the news off.
      if (ParseInt(table->Text(row, *id)) != kRootNodeConfig) continue;
      const std::string configured = code ? Trim(table->Text(row, *code)) : std::string();
      if (!configured.empty()) root = configured;
      break;
    }
  }
  {
    const std::scoped_lock lock(news_lock_);
    root_node_ = std::move(root);
    down_node_ = config.ReadString("NEWS", "DownNode", kDefaultDownNode);
    view_node_ = config.ReadString("NEWS", "ViewNode", kDefaultViewNode);
  }
  if (config.ReadBool("NEWS", "TimeFlag", true) && !poller_) {
    poller_ = std::make_unique<TUpdateNews>(
        *this, NewsIntervalMs(config.ReadInteger("News", "Interval", kDefaultIntervalSeconds)));
  }
  popup_delay_ms_ = static_cast<uint32_t>(std::max(config.ReadInteger("NEWS", "DelayTimer", 5000), 0));
}

std::string TSystem_News::RootNode() const {
  const std::scoped_lock lock(news_lock_);
  return root_node_;
}

size_t TSystem_News::NewsCount() {
  const std::scoped_lock lock(news_lock_);
  return news_items_.size();
}

int32_t TSystem_News::GetUnreadKeys(TStringList& keys) {
  keys.clear();
  const std::unique_lock lock(news_lock_, std::try_to_lock);
  if (!lock) return 0;
  for (const auto& item : news_items_) {
    if (!read_keys_.Contains(item->KeyID)) keys.push_back(item->KeyID);
  }
  return static_cast<int32_t>(keys.size());
}

std::string TSystem_News::GetTitle(const std::string& key) {
  const std::scoped_lock lock(news_lock_);
  for (const auto& item : news_items_) {
    if (item->KeyID == key) return item->Title;
  }
  return {};
}

void TSystem_News::Poll(const THttpCancel& cancel) {
  try {
    FetchList(cancel);
  } catch (...) {
    // A failed poll changes nothing more; the next one tries again.
  }
  try {
    CheckUnread();
  } catch (...) {
  }
}

void TSystem_News::FetchList(const THttpCancel& cancel) {
  std::string url;
  {
    const std::scoped_lock lock(news_lock_);
    url = root_node_ + down_node_;
  }
  std::optional<std::vector<TNewsItem>> items;
  try {
    items = ParseNewsList(HttpGet(url, {}, &cancel));
  } catch (const Error& error) {
    // Only a list past its bound says why; a list that cannot be read is passed over as the Part has it.
    Refuse(error.what());
    return;
  }
  if (!items) return;
  bool new_seen = false;
  bool full = false;
  for (const TNewsItem& received : *items) {
    // A stop ends a long list at once, not after a send to the window for each of its items.
    if (cancel.IsCancelled()) return;
    TNewsItem* item = nullptr;
    HWND view = nullptr;
    {
      const std::scoped_lock lock(news_lock_);
      std::string folded = UpperCase(received.KeyID);
      if (const auto known = items_by_key_.find(folded); known != items_by_key_.end()) {
        item = known->second;
      } else if (news_items_.size() >= kNewsListMaxItems) {
        // Items are never removed, so the list stops at its bound; those already kept still change.
        full = true;
        continue;
      } else {
        new_seen = true;
        item = news_items_.emplace_back(std::make_unique<TNewsItem>()).get();
        items_by_key_.emplace(std::move(folded), item);
      }
      *item = received;
      if (news_view_) view = news_view_->Handle();
    }
    // From the first new one on, the open window gets every item, with the lock released.
    if (new_seen && view) SendMessageW(view, WM_NEWS_ITEM, reinterpret_cast<WPARAM>(item), 0);
  }
  if (full) {
    Refuse(FormatText("公告已有%s条,新的公告不予处理", {std::to_string(kNewsListMaxItems)}));
  } else {
    const std::scoped_lock lock(news_lock_);
    refusal_.clear();
  }
}

void TSystem_News::Refuse(const std::string& text) {
  {
    const std::scoped_lock lock(news_lock_);
    if (text == refusal_) return;
    refusal_ = text;
    refusal_to_tell_ = text;
  }
  if (const HWND window = Handle()) PostMessageW(window, WM_NEWS_REFUSED, 0, 0);
}

void TSystem_News::CheckUnread() {
  if (!AutoPopNews) return;
  {
    const std::scoped_lock lock(news_lock_);
    if (news_view_) return;
  }
  TStringList keys;
  if (GetUnreadKeys(keys) > 0) SendMessageW(GetHandle(), WM_NEWS_POPUP, reinterpret_cast<WPARAM>(&keys[0]), 0);
}

void TSystem_News::Popup(const std::string& key) {
  if (news_view_) return;
  if (first_popup_) {
    // Later pop-ups only replace the key: the delay runs from the first.
    pending_key_ = key;
    if (!popup_timer_.IsRunning()) popup_timer_.Start(popup_delay_ms_);
  } else {
    ShowNews(key);
  }
}

void TSystem_News::ShowNews(const std::string& key) {
  if (!view_factory_ || news_view_) return;
  {
    std::unique_ptr<INewsView> view;
    // However the window ends, the service forgets it under the lock before the window goes.
    const ScopeExit forget([&] {
      const std::scoped_lock lock(news_lock_);
      news_view_ = nullptr;
      view.reset();
    });
    int selected = -1;
    int rows = 0;
    {
      const std::scoped_lock lock(news_lock_);
      view = view_factory_(*this);
      news_view_ = view.get();
      view->ClearRows();
      for (const auto& item : news_items_) {
        const int row = view->AddRow(*item, NewsDateCaption(item->OptDate), item->Title);
        if (selected < 0 && item->KeyID == key) selected = row;
        ++rows;
      }
    }
    if (selected < 0 && rows > 0) selected = 0;
    if (selected >= 0) view->SelectRow(selected);
    view->ShowModal();
  }
  MarkRead(key);
}

void TSystem_News::OpenNewsItem(const std::string& key) {
  std::string address;
  {
    const std::scoped_lock lock(news_lock_);
    if (!news_view_) return;
    address = NewsPageAddress(root_node_, view_node_, key);
  }
  news_view_->Navigate(address);
  MarkRead(key);
}

void TSystem_News::MarkRead(const std::string& key) {
  if (key.empty()) return;
  const std::scoped_lock lock(news_lock_);
  if (!read_keys_.Add(key) || !keys_file_readable_) return;
  // The announcement shows all the same, and stays read for this session; the file that cannot take it costs only a
  // pop-up after the next start.
  try {
    read_keys_.Save(ReadKeysFile());
    keys_file_failure_.clear();
  } catch (const std::exception& error) {
    ReportKeysFileFailure(error.what());
  }
}

void TSystem_News::ReportKeysFileFailure(const std::string& text) {
  // Into the host's log, once for a run of like failures: a pop-up comes from a timer, where no box may come.
  if (text == keys_file_failure_) return;
  keys_file_failure_ = text;
  context_.Host->WriteLog(text);
}

}  // namespace quorvel
