// The host's small windows that show module texts with their caption markup drawn: the message box and the wait text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/unique_handle.h"

namespace quorvel {

struct MarkupPane;

// A modal box with the text and an OK button; returns when the user has closed it. `error` draws a red band.
void ShowMarkupBox(HWND owner, const std::wstring& title, std::string_view markup, bool error);

// A small window in the middle of the screen that says what the module is waiting for, until it is hidden.
class WaitBox {
 public:
  // `on_close` runs when the user closes it: whoever waits is then told to stop.
  explicit WaitBox(std::function<void()> on_close);
  WaitBox(const WaitBox&) = delete;
  WaitBox& operator=(const WaitBox&) = delete;
  ~WaitBox();

  void Show(std::string_view markup);
  void Hide();
  bool Visible() const;

 private:
  std::unique_ptr<MarkupPane> pane_;
  UniqueWindow window_;
};

}  // namespace quorvel
