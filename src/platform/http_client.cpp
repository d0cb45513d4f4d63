#include "platform/http_client.h"

#include "platform/win32.h"

#include <winhttp.h>

#include "base/encoding.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/system_error.h"
#include "platform/unique_handle.h"

namespace quorvel {
namespace {

using UniqueInternet = UniqueHandle<HINTERNET, WinHttpCloseHandle>;

[[noreturn]] void Fail(const std::string& url, const char* action) {
  const DWORD code = GetLastError();
  throw Error(FormatText("访问[%s]失败:%s %s", {url, action, SystemErrorText(code)}));
}

}  // namespace

std::string HttpGet(const std::string& url, const THttpTimeouts& timeouts) {
  std::wstring wide_url = ToWide(url);
  URL_COMPONENTS parts{sizeof(parts)};
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide_url.c_str(), 0, 0, &parts)) Fail(url, "WinHttpCrackUrl");
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                            std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

  const UniqueInternet session(
      WinHttpOpen(L"Quorvel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) Fail(url, "WinHttpOpen");
  if (!WinHttpSetTimeouts(session.Get(), timeouts.ResolveMs, timeouts.ConnectMs, timeouts.SendMs, timeouts.ReceiveMs)) {
    Fail(url, "WinHttpSetTimeouts");
  }
  const UniqueInternet connection(WinHttpConnect(session.Get(), host.c_str(), parts.nPort, 0));
  if (!connection) Fail(url, "WinHttpConnect");
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  const UniqueInternet request(WinHttpOpenRequest(connection.Get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                                  WINHTTP_DEFAULT_ACCEPT_TYPES, secure));
  if (!request) Fail(url, "WinHttpOpenRequest");
  // The headers have a time-out of their own, 90 s unless it is set.
  DWORD response_ms = timeouts.ReceiveMs;
  if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_ms, sizeof(response_ms))) {
    Fail(url, "WinHttpSetOption");
  }
  if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
    Fail(url, "WinHttpSendRequest");
  }
  if (!WinHttpReceiveResponse(request.Get(), nullptr)) Fail(url, "WinHttpReceiveResponse");

  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    Fail(url, "WinHttpQueryHeaders");
  }
  if (status < 200 || status >= 300) {
    throw Error(FormatText("访问[%s]失败:服务器回答%s", {url, std::to_string(status)}));
  }

  std::string body;
  for (;;) {
    char block[16 * 1024];
    DWORD read = 0;
    if (!WinHttpReadData(request.Get(), block, sizeof(block), &read)) Fail(url, "WinHttpReadData");
    if (read == 0) return body;
    body.append(block, read);
  }
}

}  // namespace quorvel
