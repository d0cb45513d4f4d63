#include "platform/http_client.h"

#include "platform/win32.h"

#include <winhttp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/encoding.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/system_error.h"

namespace quorvel {
namespace {

// The request is asynchronous, so that the waiting thread decides how long it waits: a synchronous call can only be
// bounded per read, and a handle closed under it does not end it everywhere.

// What the system last said of one request, from a thread of its own.
struct TProgress {
  std::mutex Lock;
  DWORD Status = 0;
  // The bytes available or read, or the error code.
  DWORD Value = 0;
  UniqueKernelHandle Changed{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  // A read fills it after the call has returned; it lives as long as the progress does.
  std::vector<char> Buffer = std::vector<char>(16 * 1024);
};

// The requests in progress, by number. The system's word about a request names its number, not its address, so
// that a word which comes after the request was given up finds nothing.
class TProgressTable {
 public:
  DWORD_PTR Add(std::shared_ptr<TProgress> progress) {
    const std::scoped_lock lock(lock_);
    entries_.emplace(++last_, std::move(progress));
    return last_;
  }
  std::shared_ptr<TProgress> Find(DWORD_PTR number) {
    const std::scoped_lock lock(lock_);
    const auto found = entries_.find(number);
    return found == entries_.end() ? nullptr : found->second;
  }
  void Remove(DWORD_PTR number) {
    const std::scoped_lock lock(lock_);
    entries_.erase(number);
  }

 private:
  std::mutex lock_;
  std::map<DWORD_PTR, std::shared_ptr<TProgress>> entries_;
  DWORD_PTR last_ = 0;
};

// Never destroyed: a late word may come while the library is being unloaded.
TProgressTable& Progresses() {
  static auto* const table = new TProgressTable;
  return *table;
}

void CALLBACK Progressed(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD length) {
  DWORD value = 0;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      value = *static_cast<const DWORD*>(info);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      value = length;
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      value = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
      break;
    default:
      return;
  }
  const std::shared_ptr<TProgress> progress = Progresses().Find(context);
  if (!progress) return;
  {
    const std::scoped_lock lock(progress->Lock);
    progress->Status = status;
    progress->Value = value;
  }
  SetEvent(progress->Changed.Get());
}

// No word comes after the handle is closed.
void CloseRequest(HINTERNET request) {
  WinHttpSetStatusCallback(request, nullptr, 0, 0);
  WinHttpCloseHandle(request);
}

using UniqueInternet = UniqueHandle<HINTERNET, WinHttpCloseHandle>;
using UniqueRequest = UniqueHandle<HINTERNET, CloseRequest>;

[[noreturn]] void Fail(const std::string& url, const char* action, DWORD code = GetLastError()) {
  throw Error(FormatText("访问[%s]失败:%s %s", {url, action, SystemErrorText(code)}));
}

// One request's steps, each awaited within what is left of the whole time, or until the request is cancelled.
class TRequest {
 public:
  TRequest(const std::string& url, const THttpTimeouts& timeouts, const THttpCancel* cancel)
      : url_(url),
        timeouts_(timeouts),
        cancel_(cancel),
        deadline_(GetTickCount64() + static_cast<ULONGLONG>(std::max(timeouts.TotalMs, 0))),
        number_(Progresses().Add(progress_)) {
    if (!progress_->Changed) ThrowSystemError("CreateEvent");
  }
  TRequest(const TRequest&) = delete;
  TRequest& operator=(const TRequest&) = delete;
  // A read given up may still fill the buffer: then the progress stays for good.
  ~TRequest() {
    if (!reading_) Progresses().Remove(number_);
  }

  std::string Run() {
    std::wstring wide_url = ToWide(url_);
    URL_COMPONENTS parts{sizeof(parts)};
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wide_url.c_str(), 0, 0, &parts)) Fail(url_, "WinHttpCrackUrl");
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    const UniqueInternet session(WinHttpOpen(L"Quorvel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                             WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session) Fail(url_, "WinHttpOpen");
    if (!WinHttpSetTimeouts(session.Get(), timeouts_.ResolveMs, timeouts_.ConnectMs, timeouts_.SendMs,
                            timeouts_.ReceiveMs)) {
      Fail(url_, "WinHttpSetTimeouts");
    }
    const UniqueInternet connection(WinHttpConnect(session.Get(), host.c_str(), parts.nPort, 0));
    if (!connection) Fail(url_, "WinHttpConnect");
    const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    const UniqueRequest request(WinHttpOpenRequest(connection.Get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                                   WINHTTP_DEFAULT_ACCEPT_TYPES, secure));
    if (!request) Fail(url_, "WinHttpOpenRequest");
    // The headers have a time-out of their own, 90 s unless it is set.
    DWORD response_ms = timeouts_.ReceiveMs;
    if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_ms, sizeof(response_ms))) {
      Fail(url_, "WinHttpSetOption");
    }
    if (WinHttpSetStatusCallback(request.Get(), &Progressed, WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS, 0) ==
        WINHTTP_INVALID_STATUS_CALLBACK) {
      Fail(url_, "WinHttpSetStatusCallback");
    }
    if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, number_)) {
      Fail(url_, "WinHttpSendRequest");
    }
    Await(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, "WinHttpSendRequest");
    if (!WinHttpReceiveResponse(request.Get(), nullptr)) Fail(url_, "WinHttpReceiveResponse");
    Await(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, "WinHttpReceiveResponse");

    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
      Fail(url_, "WinHttpQueryHeaders");
    }
    if (status < 200 || status >= 300) {
      throw Error(FormatText("访问[%s]失败:服务器回答%s", {url_, std::to_string(status)}));
    }

    // A server that closes before the length that it said has sent only a part: that is no page.
    DWORD length = 0;
    size = sizeof(length);
    const bool length_said =
        WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX);
    const auto whole = [&](std::string& body) {
      if (length_said && body.size() != length) {
        throw Error(FormatText("访问[%s]失败:回答不完整,只收到%s字节,应有%s字节",
                               {url_, std::to_string(body.size()), std::to_string(length)}));
      }
      return std::move(body);
    };

    // What is there already is read at once, so that a read never waits on the network.
    std::string body;
    for (;;) {
      if (!WinHttpQueryDataAvailable(request.Get(), nullptr)) Fail(url_, "WinHttpQueryDataAvailable");
      const DWORD available = Await(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, "WinHttpQueryDataAvailable");
      if (available == 0) return whole(body);
      const auto wanted = static_cast<DWORD>(std::min<size_t>(available, progress_->Buffer.size()));
      reading_ = true;
      if (!WinHttpReadData(request.Get(), progress_->Buffer.data(), wanted, nullptr)) {
        reading_ = false;
        Fail(url_, "WinHttpReadData");
      }
      const DWORD read = Await(WINHTTP_CALLBACK_STATUS_READ_COMPLETE, "WinHttpReadData");
      reading_ = false;
      if (read == 0) return whole(body);
      if (read > kHttpMaxBodyBytes - body.size()) {
        throw Error(FormatText("访问[%s]失败:回答超过%sMB", {url_, std::to_string(kHttpMaxBodyBytes >> 20)}));
      }
      body.append(progress_->Buffer.data(), read);
    }
  }

 private:
  // The value of the step's completion.
  DWORD Await(DWORD completion, const char* action) {
    const HANDLE events[] = {progress_->Changed.Get(), cancel_ ? cancel_->Event() : nullptr};
    const DWORD count = cancel_ ? 2 : 1;
    const ULONGLONG now = GetTickCount64();
    const auto left = static_cast<DWORD>(deadline_ > now ? deadline_ - now : 0);
    switch (WaitForMultipleObjects(count, events, FALSE, left)) {
      case WAIT_OBJECT_0: {
        const std::scoped_lock lock(progress_->Lock);
        if (progress_->Status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) Fail(url_, action, progress_->Value);
        if (progress_->Status != completion) throw Error(FormatText("访问[%s]失败:%s 顺序不对", {url_, action}));
        return progress_->Value;
      }
      case WAIT_OBJECT_0 + 1:
        throw Error(FormatText("访问[%s]已取消", {url_}));
      case WAIT_TIMEOUT:
        throw Error(FormatText("访问[%s]失败:%s秒内没有收到完整的回答",
                               {url_, std::to_string((std::max(timeouts_.TotalMs, 0) + 999) / 1000)}));
      default:
        Fail(url_, "WaitForMultipleObjects");
    }
  }

  const std::string& url_;
  const THttpTimeouts& timeouts_;
  const THttpCancel* cancel_;
  const ULONGLONG deadline_;
  const std::shared_ptr<TProgress> progress_ = std::make_shared<TProgress>();
  const DWORD_PTR number_;
  bool reading_ = false;
};

}  // namespace

THttpCancel::THttpCancel() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!event_) ThrowSystemError("CreateEvent");
}

void THttpCancel::Cancel() const {
  SetEvent(event_.Get());
}

bool THttpCancel::IsCancelled() const {
  return WaitForSingleObject(event_.Get(), 0) == WAIT_OBJECT_0;
}

std::string HttpGet(const std::string& url, const THttpTimeouts& timeouts, const THttpCancel* cancel) {
  if (cancel && cancel->IsCancelled()) throw Error(FormatText("访问[%s]已取消", {url}));
  TRequest request(url, timeouts, cancel);
  return request.Run();
}

}  // namespace quorvel
