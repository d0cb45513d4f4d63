/*
 * Queues each request for a notice and opens its window later, from the message loop of a hidden
 * window. Open puts the request into the queue and ScheduleServe posts a message; Serve then takes
 * one request, shows it in the lowest free place and schedules the next. A closing notice frees
 * its place and schedules a serving too, so the queue moves on without polling. When the work area
 * changes, Replace moves the open notices or sends them back to the queue. The two pending flags
 * keep at most one message of their kind on its way.
 */
#include "windows/notice/popup_notices.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "platform/this_module.h"
#include "windows/browse_form/browse_form.h"
#include "windows/notice/notice_logic.h"

namespace quorvel {
namespace {

constexpr UINT kServeMessage = WM_USER + 1;
constexpr UINT kReplaceMessage = WM_USER + 2;
constexpr UINT_PTR kServeTimer = 1;
constexpr UINT_PTR kRetryTimer = 2;
// When the thread's queue is full, the serving comes by a timer instead.
constexpr UINT kServeTimerMs = 50;

TRect PrimaryWorkArea() {
  RECT work{};
  // If the work area cannot be read, the whole primary screen is used, including what the task bar
  // covers.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return TRect::From(work);
}

}  // namespace

TPopupNotices::TPopupNotices(IModuleHost& host, TMaker maker, TWorkArea work_area)
    : host_(host),
      maker_(std::move(maker)),
      work_area_(work_area ? std::move(work_area) : PrimaryWorkArea),
      places_(kMaxOpen),
      window_([this](TMessage& m) { HandleMessage(m); }) {
  if (!maker_) {
    maker_ = [this](TComponent& owner) {
      return new TfrmMessage(&owner, host_, GetModuleFilePath().parent_path() / "Message.ini",
                             [this] { ShowModuleForm(std::string(kMessageFormName)); });
    };
  }
}

TPopupNotices::~TPopupNotices() {
  // The notices go with `notices_`; none of them is to free its place in a list that goes first.
  for (TPlace& place : places_) {
    // Notice may point at a window that is already destroyed; the guard is what tells, so it is
    // asked before the pointer is used.
    if (!place.Taken()) continue;
    place.Notice->OnClosed = nullptr;
    place.Notice->OnWorkAreaChanged = nullptr;
  }
}

void TPopupNotices::ShowPopupMessage(const std::string& text) {
  ShowPopupMessageTitled(text, {}, nullptr);
}

void TPopupNotices::ShowPopupMessageTitled(const std::string& text, const std::string& title,
                                           std::function<void()> on_more) {
  Open({text, title, false, std::move(on_more)});
}

void TPopupNotices::ShowPopupMessageEx(const std::string& text, const std::string& title, bool keep_open,
                                       std::function<void()> on_link) {
  Open({text, title, keep_open, std::move(on_link)});
}

void TPopupNotices::ShowModuleForm(const std::string& form_name) {
  quorvel::ShowModuleForm(host_, form_name);
}

int TPopupNotices::OpenPopupCount() const {
  return static_cast<int>(OpenNotices().size());
}

std::vector<TfrmMessage*> TPopupNotices::OpenNotices() const {
  std::vector<TfrmMessage*> open;
  for (const TPlace& place : places_) {
    if (place.Taken()) open.push_back(place.Notice);
  }
  return open;
}

TfrmMessage* TPopupNotices::LastNotice() const {
  return last_alive_ ? last_ : nullptr;
}

void TPopupNotices::Open(TNoticeRequest request) {
  switch (queue_.Add(std::move(request))) {
    case TNoticeQueue::TAdded::kAdded:
      break;
    case TNoticeQueue::TAdded::kOldestPutOut:
      // The first loss of a run is logged at once and later ones are just counted; ReportPutOut
      // writes the total when a serving finds the queue empty.
      if (put_out_++ == 0) {
        host_.WriteLog(FormatText("消息提示过多: 等待显示的自动关闭提示已有 %s 条, 最早的一条不再显示",
                                  {std::to_string(kMaxWaitingClosing)}));
      }
      break;
    case TNoticeQueue::TAdded::kRefused:
      if (refused_++ == 0) {
        host_.WriteLog(
            FormatText("消息提示过多: 等待显示的提示已有 %s 条, 新的提示不再显示", {std::to_string(kMaxWaitingKept)}));
      }
      // A refused request changes nothing in the queue, so there is nothing new to serve.
      return;
  }
  ScheduleServe();
}

void TPopupNotices::ScheduleServe() {
  if (serve_pending_) return;
  // The timer is set only when posting fails. If both fail the flag stays false, and the next call
  // tries again.
  serve_pending_ = PostMessageW(window_.Handle(), kServeMessage, 0, 0) ||
                   SetTimer(window_.Handle(), kServeTimer, kServeTimerMs, nullptr) != 0;
}

void TPopupNotices::HandleMessage(TMessage& message) {
  if (message.Msg == WM_TIMER) {
    // A Windows timer repeats until it is killed, so this makes each one fire once. A retry leaves
    // serve_pending_ alone, since a posted serving may still be under way.
    KillTimer(window_.Handle(), message.WParam);
    if (message.WParam == kServeTimer) serve_pending_ = false;
    Serve();
  } else if (message.Msg == kServeMessage) {
    // Cleared before Serve, or the ScheduleServe inside it would see a pending message and post
    // none for the next notice.
    serve_pending_ = false;
    Serve();
  } else if (message.Msg == kReplaceMessage) {
    replace_pending_ = false;
    Replace();
  }
}

void TPopupNotices::Serve() {
  if (queue_.Empty()) {
    ReportPutOut();
    return;
  }
  // The work area now: the task bar may have moved since the last notice.
  const std::vector<TRect> places = NoticeLayout(work_area_(), TfrmMessage::kWidth, TfrmMessage::kHeight, kMaxOpen);
  // Only places that fit the work area now are searched, and NoticeLayout gives no more than
  // kMaxOpen, the size of places_. With places 0, 1 and 3 taken the notice goes to 2.
  const auto free = std::ranges::find_if(places_.begin(), places_.begin() + static_cast<ptrdiff_t>(places.size()),
                                         [](const TPlace& place) { return !place.Taken(); });
  // Every place is taken: the next close serves again.
  if (free == places_.begin() + static_cast<ptrdiff_t>(places.size())) return;
  TNoticeRequest request = *queue_.Take();
  try {
    Show(request, places, static_cast<size_t>(free - places_.begin()));
    failing_ = false;
  } catch (...) {
    // The host keeps running, and the notice keeps its turn.
    if (!failing_) host_.WriteLog("消息提示窗口无法打开, 稍后再试: " + CurrentExceptionText());
    failing_ = true;
    queue_.PutBack(std::move(request));
    // Setting a timer with the same id replaces the earlier one, so repeated failures leave a
    // single retry waiting.
    SetTimer(window_.Handle(), kRetryTimer, kRetryMs, nullptr);
    return;
  }
  // The next one once the loop has had its turn.
  if (!queue_.Empty()) ScheduleServe();
}

void TPopupNotices::Show(const TNoticeRequest& request, const std::vector<TRect>& places, size_t place) {
  TfrmMessage* notice = maker_(notices_);
  const TAliveGuard alive(*notice);
  try {
    notice->TimerShow().SetEnabled(!request.KeepOpen);
    notice->SetTitle(request.Title);
    notice->SetOnMore(request.OnMore);
    notice->SetMessageText(request.Text);
    // The place is filled before the window pops up, so a close during Popup already finds it in
    // Closed. The request is copied, which leaves the caller's whole for PutBack if something
    // throws.
    places_[place] = {notice, alive, request};
    notice->OnClosed = [this, notice] { Closed(*notice); };
    // Every open notice hears of it; one posted message does the work once.
    notice->OnWorkAreaChanged = [this] {
      if (!replace_pending_) replace_pending_ = PostMessageW(window_.Handle(), kReplaceMessage, 0, 0);
    };
    // The first rectangle is the corner place, the second the notice's own.
    notice->Popup(places.front(), places[place]);
  } catch (...) {
    places_[place] = {};
    if (alive) notice->Free();
    throw;
  }
  last_ = notice;
  last_alive_ = alive;
}

void TPopupNotices::Closed(const TfrmMessage& notice) {
  for (TPlace& place : places_) {
    if (place.Notice == &notice) place = {};
  }
  ScheduleServe();
}

void TPopupNotices::Replace() {
  const std::vector<TRect> places = NoticeLayout(work_area_(), TfrmMessage::kWidth, TfrmMessage::kHeight, kMaxOpen);
  for (size_t k = 0; k < places_.size(); ++k) {
    TPlace& place = places_[k];
    if (!place.Taken()) continue;
    TfrmMessage& notice = *place.Notice;
    // When the work area shrinks from six places to four, the notices at 0 to 3 are moved and
    // those at 4 and 5 go back to the queue.
    if (k < places.size()) {
      notice.SetBounds(places[k].Left, places[k].Top, notice.Width(), notice.Height());
      continue;
    }
    // Not closed by anyone: it keeps its turn, and one that stays is still to be seen.
    queue_.PutBack(std::move(place.Request));
    // Cleared first, so that freeing the notice cannot reach Closed; the place is emptied here
    // instead.
    notice.OnClosed = nullptr;
    notice.Free();
    place = {};
  }
  ScheduleServe();
}

void TPopupNotices::ReportPutOut() {
  if (put_out_ > 0 || refused_ > 0) {
    host_.WriteLog(FormatText("消息提示过多: 共有 %s 条提示未显示", {std::to_string(put_out_ + refused_)}));
  }
  put_out_ = 0;
  refused_ = 0;
}

}  // namespace quorvel
