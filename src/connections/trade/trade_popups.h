// The windows that trade packets open: the pop-up notices and the window behind a notice's link. The windows layer
// implements them; the start-up hands them to the trade login object. A notice call returns at once, whatever the
// number of notices: the notice is shown from the message loop when there is room on the screen.
#pragma once

#include <functional>
#include <string>

namespace quorvel {

class ITradePopups {
 public:
  virtual ~ITradePopups() = default;
  // A notice without a link, closing by itself.
  virtual void ShowPopupMessage(const std::string& text) = 0;
  // A titled notice that closes by itself unless it is to stay open; `on_link` runs when the trader follows its link.
  virtual void ShowPopupMessageEx(const std::string& text, const std::string& title, bool keep_open,
                                  std::function<void()> on_link) = 0;
  // Shows the window registered under the name, framed.
  virtual void ShowModuleForm(const std::string& form_name) = 0;
};

}  // namespace quorvel
