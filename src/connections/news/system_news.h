// The trading platform's announcements: after the login sequence, a polling thread fetches the list of current ones
// from a web server every interval; the service keeps them, remembers which ones the trader has read ("News.dat"),
// pops the news window up when unread ones exist, and offers the window to the host and to other modules.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/lock.h"
#include "connections/news/news_view.h"
#include "core/interface_module.h"
#include "core/module_context.h"
#include "formats/news_list.h"
#include "platform/http_client.h"
#include "platform/timer.h"
#include "platform/unique_handle.h"
#include "toolkit/actions.h"

namespace quorvel {

// Whether unread announcements pop the news window up; the news window's check box changes it.
extern std::atomic<bool> AutoPopNews;

class TUpdateNews;

class TSystem_News final : public TModuleObject<INewsService, IModuleName> {
 public:
  TSystem_News(TModuleContext& context, TNewsViewFactory view_factory);
  ~TSystem_News() override;

  // The keys of the unread announcements in list order; none when the list is busy at the moment.
  int32_t GetUnreadKeys(TStringList& keys) override;
  std::string GetTitle(const std::string& key) override;
  // Shows the news window modally, with the key's row selected; does nothing while the window is open already.
  void ShowNews(const std::string& key) override;
  std::string GetName() override { return "System.News"; }

  // From the window, when a row is selected: opens its page and marks it read.
  void OpenNewsItem(const std::string& key);
  // Reads the settings, and starts the polling thread once.
  void LoadNewsConfig();

  // The menu entry "公告", which opens the news window.
  TAction& NewsAction() { return news_action_; }
  bool IsPolling() const { return poller_ != nullptr; }
  // The polling thread's sleep between polls; 0 while there is none.
  uint32_t PollIntervalMs() const;
  std::string RootNode() const;
  // Guards the items, which the polling thread updates; the news window reads a row's key under it.
  TLock& NewsLock() const { return news_lock_; }
  size_t NewsCount();

 protected:
  void OnCommand(TMessage& message) override;
  void Dispatch(TMessage& message) override;

 private:
  friend class TUpdateNews;

  // One poll of the polling thread: fetch the list, then look for unread announcements.
  void Poll(const THttpCancel& cancel);
  void FetchList(const THttpCancel& cancel);
  void CheckUnread();
  void Popup(const std::string& key);
  void MarkRead(const std::string& key);
  void ReportKeysFileFailure(const std::string& text);
  // A list or item refused for its size, for the host's log; told on this thread, once until a list is taken.
  void Refuse(const std::string& text);
  std::filesystem::path ReadKeysFile() const;

  TModuleContext& context_;
  TNewsViewFactory view_factory_;
  TAction news_action_{nullptr};
  std::vector<std::unique_ptr<TNewsItem>> news_items_;
  // The items by their key in capitals: a key matches in any letter case.
  std::unordered_map<std::string, TNewsItem*> items_by_key_;
  // The refusal last told, and the one that waits for this thread to tell it; under the lock.
  std::string refusal_;
  std::string refusal_to_tell_;
  TReadKeys read_keys_;
  bool keys_file_readable_ = true;
  // The last failure of "News.dat" that was reported, so that each comes once until the file is written again.
  std::string keys_file_failure_;
  mutable TLock news_lock_;
  INewsView* news_view_ = nullptr;
  // The settings; the polling thread reads them under the lock.
  std::string root_node_;
  std::string down_node_;
  std::string view_node_;
  std::string pending_key_;
  Timer popup_timer_;
  uint32_t popup_delay_ms_ = 5000;
  bool first_popup_ = true;
  bool closing_ = false;
  std::unique_ptr<TUpdateNews> poller_;
};

}  // namespace quorvel
