// The pop-up notices that trade packets open, and the framed window behind a notice's link.
#pragma once

#include <functional>
#include <string>

#include "connections/trade/trade_popups.h"
#include "core/host_interfaces.h"
#include "toolkit/component.h"
#include "windows/notice/form_message.h"

namespace quorvel {

inline constexpr std::string_view kMessageFormName = "Kestrom.Message";

class TPopupNotices final : public ITradePopups {
 public:
  explicit TPopupNotices(IModuleHost& host);
  // Notices still open go with the module.
  ~TPopupNotices() override;

  void ShowPopupMessage(const std::string& text) override;
  void ShowPopupMessageTitled(const std::string& text, const std::string& title, std::function<void()> on_more);
  void ShowPopupMessageEx(const std::string& text, const std::string& title, bool keep_open,
                          std::function<void()> on_link) override;
  void ShowModuleForm(const std::string& form_name) override;

  // The notice that the last call opened, while it exists.
  TfrmMessage* LastNotice() const;

 private:
  void Open(const std::string& text, const std::string& title, bool keep_open, std::function<void()> on_more);

  IModuleHost& host_;
  TComponent notices_{nullptr};
  TfrmMessage* last_ = nullptr;
  TAliveGuard last_alive_{notices_};
};

}  // namespace quorvel
