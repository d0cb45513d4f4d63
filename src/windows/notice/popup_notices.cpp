#include "windows/notice/popup_notices.h"

#include <utility>

#include "platform/this_module.h"
#include "windows/browse_form/browse_form.h"

namespace quorvel {

TPopupNotices::TPopupNotices(IModuleHost& host) : host_(host) {}

TPopupNotices::~TPopupNotices() = default;

void TPopupNotices::ShowPopupMessage(const std::string& text) {
  ShowPopupMessageTitled(text, {}, nullptr);
}

void TPopupNotices::ShowPopupMessageTitled(const std::string& text, const std::string& title,
                                           std::function<void()> on_more) {
  Open(text, title, false, std::move(on_more));
}

void TPopupNotices::ShowPopupMessageEx(const std::string& text, const std::string& title, bool keep_open,
                                       std::function<void()> on_link) {
  Open(text, title, keep_open, std::move(on_link));
}

void TPopupNotices::ShowModuleForm(const std::string& form_name) {
  quorvel::ShowModuleForm(host_, form_name);
}

TfrmMessage* TPopupNotices::LastNotice() const {
  return last_alive_ ? last_ : nullptr;
}

void TPopupNotices::Open(const std::string& text, const std::string& title, bool keep_open,
                         std::function<void()> on_more) {
  auto* notice = new TfrmMessage(&notices_, host_, GetModuleFilePath().parent_path() / "Message.ini",
                                 [this] { ShowModuleForm(std::string(kMessageFormName)); });
  last_ = notice;
  last_alive_ = TAliveGuard(*notice);
  notice->TimerShow().SetEnabled(!keep_open);
  notice->SetTitle(title);
  notice->SetOnMore(std::move(on_more));
  notice->SetMessageText(text);
  notice->Popup();
}

}  // namespace quorvel
