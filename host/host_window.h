// What the stand-in host shows of itself: a main window that holds the wait text, a small wait window, and message
// boxes that draw the caption markup. Under `unattended` no box is shown at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/markup_box.h"
#include "platform/unique_handle.h"

namespace quorvel {

// The text without its caption markup; <BR> becomes a line break.
std::string PlainText(std::string_view markup);

class HostWindow {
 public:
  // `on_close` runs when the user closes the window, once the quit request is posted.
  HostWindow(std::string title, bool unattended, std::function<void()> on_close);
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow();

  HWND Handle() const { return window_.Get(); }
  // Sees the window's messages first; true when it handled one, whose result it then sets.
  void SetMessageHook(std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> hook) { hook_ = std::move(hook); }
  void Show();
  void SetWaitText(std::string_view markup);

  // Returns when the user has closed it.
  void ShowMessageBox(std::string_view markup, bool error) const;
  // Returns at once; the box stays until the user closes it.
  void ShowNoticeBox(std::string_view markup) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT number, WPARAM wparam, LPARAM lparam);

  std::wstring title_;
  bool unattended_;
  std::function<void()> on_close_;
  UniqueWindow window_;
  HWND wait_text_ = nullptr;
  // Closing it closes the host, as closing the main window does: the trader wants to stop waiting.
  WaitBox wait_box_{[this] { PostMessageW(window_.Get(), WM_CLOSE, 0, 0); }};
  std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> hook_;
};

}  // namespace quorvel
