#include "windows/agreement/web_view.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "support/desktop.h"
#include "support/loopback.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

struct PageWindow {
  TForm form{nullptr};
  TWebView& view = Make<TWebView>(form);
  int completed = 0;
  PageWindow() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(40, 40, 400, 300);
    view.SetParent(&form);
    view.SetAlign(TAlign::alClient);
    view.OnDocumentComplete = [this](TComponent&) { ++completed; };
    form.Show();
  }
  std::wstring Load(const std::string& address) {
    const int before = completed;
    view.Navigate(address);
    EXPECT_TRUE(WaitFor([&] { return completed > before; })) << address;
    return view.ShownText();
  }
};

std::filesystem::path WritePage(const std::string& name, std::string_view bytes) {
  const auto path = std::filesystem::temp_directory_path() / name;
  WriteFileAtomically(path, bytes);
  return path;
}

TEST(WebView, ShowsALocalGbkPageAsText) {
  const auto path = WritePage("agreement_gbk.html",
                              "<html><head><meta charset=gb2312><script>alert(1)</script></head>"
                              "<body><h1>\xC8\xEB\xCA\xD0\xD0\xAD\xD2\xE9</h1><p>first<br>second</p></body></html>");
  PageWindow window;
  for (const std::string& address : {path.string(), "file:///" + path.generic_string()}) {
    const std::wstring text = window.Load(address);
    EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kShown);
    EXPECT_EQ(text, L"入市协议\r\n\r\nfirst\r\nsecond") << address;
  }
}

TEST(WebView, FetchesAUtf8PageOverHttp) {
  ScriptedPeer server([](uintptr_t connection) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
      const std::string byte = ScriptedPeer::Read(connection, 1);
      if (byte.empty()) return;
      request += byte;
    }
    const std::string body = "<h2>\xE5\x85\xA5\xE5\xB8\x82</h2><p>ok &amp; done</p>";
    ScriptedPeer::Write(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  });
  PageWindow window;
  const std::wstring text = window.Load("http://127.0.0.1:" + std::to_string(server.Port()) + "/agreement.html");
  EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kShown);
  EXPECT_EQ(text, L"入市\r\n\r\nok & done");
}

TEST(WebView, SaysSoWhenAPageCannotBeLoaded) {
  PageWindow window;
  for (const std::string& address :
       {std::string("C:\\no\\such\\Agreement.html"), "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/"}) {
    const std::wstring text = window.Load(address);
    EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kFailed);
    EXPECT_EQ(text.rfind(L"无法打开页面", 0), 0u) << address;
  }
  window.view.Navigate("about:blank");
  EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kBlank);
  EXPECT_EQ(window.view.ShownText(), L"");
}

TEST(WebView, ANewAddressReplacesOneStillLoading) {
  ScriptedPeer silent([](uintptr_t connection) { ScriptedPeer::ReadToEnd(connection); });
  const auto path = WritePage("agreement_second.html", "<p>second</p>");
  PageWindow window;
  window.view.Navigate("http://127.0.0.1:" + std::to_string(silent.Port()) + "/");
  EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kLoading);
  EXPECT_EQ(window.Load(path.string()), L"second");
}

}  // namespace
}  // namespace quorvel
