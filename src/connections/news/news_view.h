// What the news service needs of the news window, which lives with the other windows and is handed in at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "formats/news_list.h"
#include "platform/win32.h"

namespace quorvel {

// Sent to the open window for each new announcement, and waited for: the first parameter is the TNewsItem.
inline constexpr UINT WM_NEWS_ITEM = WM_USER + 100;
// Removes a row; nothing in the module sends it.
inline constexpr UINT WM_NEWS_DELETE = WM_USER + 101;
// Sent to the news service's hidden window with the address of the text of an unread key.
inline constexpr UINT WM_NEWS_POPUP = WM_USER + 102;

class TSystem_News;

// The news window: a list of rows and a page of the selected one.
class INewsView {
 public:
  virtual ~INewsView() = default;

  virtual HWND Handle() const = 0;
  virtual void ClearRows() = 0;
  // The row's caption is the date and its one sub-item the title; returns the row's position.
  virtual int AddRow(const TNewsItem& item, const std::string& caption, const std::string& title) = 0;
  // Selecting a row opens its page (TSystem_News::OpenNewsItem).
  virtual void SelectRow(int row) = 0;
  // Returns when the trader has closed the window.
  virtual void ShowModal() = 0;
  virtual void Navigate(const std::string& address) = 0;
};

// Makes a new window with no owner, for this service.
using TNewsViewFactory = std::function<std::unique_ptr<INewsView>(TSystem_News& news)>;

}  // namespace quorvel
