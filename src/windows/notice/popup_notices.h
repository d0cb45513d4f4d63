// The pop-up notices that trade packets open, and the framed window behind a notice's link.
//
// A burst of notices must neither hide them nor take the host's resources: a notice gets a window only when one of
// the places of NoticeLayout is free, at most kMaxOpen at once, and the others wait in a TNoticeQueue, first come
// first shown. The queue is served from the message loop, one notice for each posted message, so that showing one
// never runs the next inside it and the host answers between them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "connections/trade/trade_popups.h"
#include "core/host_interfaces.h"
#include "platform/message_window.h"
#include "toolkit/component.h"
#include "windows/notice/form_message.h"
#include "windows/notice/notice_queue.h"

namespace quorvel {

inline constexpr std::string_view kMessageFormName = "Kestrom.Message";

class TPopupNotices final : public ITradePopups {
 public:
  // Each notice has a window and about 18 GDI objects: this bounds them far below what a process may hold.
  static constexpr int kMaxOpen = 32;
  // Notices that close by themselves and wait; past it the oldest waiting one is not shown.
  static constexpr size_t kMaxWaitingClosing = 128;
  // Notices that stay until closed and wait; past it a new one is refused. Told in the host's log in both cases.
  static constexpr size_t kMaxWaitingKept = 10000;
  // After a notice whose window could not be made, the next try.
  static constexpr unsigned kRetryMs = 2000;

  // Makes a notice's window, owned by `owner`.
  using TMaker = std::function<TfrmMessage*(TComponent& owner)>;
  // The work area that the notices lie in.
  using TWorkArea = std::function<TRect()>;

  // Without a maker the notices are the real ones; without a work area they lie in the primary screen's.
  explicit TPopupNotices(IModuleHost& host, TMaker maker = nullptr, TWorkArea work_area = nullptr);
  // Notices still open go with the module, without their animation; those that wait are forgotten.
  ~TPopupNotices() override;

  void ShowPopupMessage(const std::string& text) override;
  void ShowPopupMessageTitled(const std::string& text, const std::string& title, std::function<void()> on_more);
  void ShowPopupMessageEx(const std::string& text, const std::string& title, bool keep_open,
                          std::function<void()> on_link) override;
  void ShowModuleForm(const std::string& form_name) override;

  // The notices open, that is the places taken.
  int OpenPopupCount() const;
  size_t Waiting() const { return queue_.Size(); }
  // The open notices in the order of their places, from the corner up.
  std::vector<TfrmMessage*> OpenNotices() const;
  // The notice that was shown last, while it exists.
  TfrmMessage* LastNotice() const;

 private:
  struct TPlace {
    TfrmMessage* Notice = nullptr;
    std::optional<TAliveGuard> Alive;
    // What it shows, for its turn back when the work area no longer holds its place.
    TNoticeRequest Request;
    bool Taken() const { return Alive && *Alive; }
  };

  void Open(TNoticeRequest request);
  void ScheduleServe();
  void Serve();
  // Throws when the window cannot be made; nothing of it is left then.
  void Show(const TNoticeRequest& request, const std::vector<TRect>& places, size_t place);
  void Closed(const TfrmMessage& notice);
  // Moves the open notices into the places of the work area as it is now; those past its last place wait again.
  void Replace();
  void HandleMessage(TMessage& message);
  void ReportPutOut();

  IModuleHost& host_;
  TMaker maker_;
  TWorkArea work_area_;
  TNoticeQueue queue_{kMaxWaitingClosing, kMaxWaitingKept};
  std::vector<TPlace> places_;
  bool serve_pending_ = false;
  bool replace_pending_ = false;
  // Since the log last told of it: a window that could not be made, and notices put out or refused.
  bool failing_ = false;
  size_t put_out_ = 0;
  size_t refused_ = 0;
  TComponent notices_{nullptr};
  TfrmMessage* last_ = nullptr;
  TAliveGuard last_alive_{notices_};
  MessageWindow window_;
};

}  // namespace quorvel
