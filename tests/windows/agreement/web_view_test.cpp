/*
 * Loads pages into a TWebView from files, from loopback servers and from addresses that fail, and
 * checks the load state and the text shown; the last tests place the browser control in a form
 * through TBrowserSite. A page may still be loading when Navigate returns, so PageWindow counts
 * completions and its Load pumps messages until the count rises. A failed page completes in the
 * same way, with kFailed and a message as its text. Headings and gaps are checked in the
 * TPageDocument behind the view.
 */
#include "windows/agreement/web_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "platform/http_client.h"
#include "support/desktop.h"
#include "support/loopback.h"
#include "support/slow_peer.h"
#include "toolkit/form.h"
#include "windows/agreement/page_text.h"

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
    // The handler keeps this, so the object has to stay where it was built for as long as the view
    // lives.
    view.OnDocumentComplete = [this](TComponent&) { ++completed; };
    form.Show();
  }
  std::wstring Load(const std::string& address) {
    // Taken before Navigate, so that a page completing during the call is counted, while
    // completions of earlier pages are not mistaken for this one.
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
  // The heading is eight bytes, two for each of its four characters, in the charset that the meta
  // tag names. The script must leave nothing in the text.
  const auto path = WritePage("agreement_gbk.html",
                              "<html><head><meta charset=gb2312><script>alert(1)</script></head>"
                              "<body><h1>\xC8\xEB\xCA\xD0\xD0\xAD\xD2\xE9</h1><p>first<br>second</p></body></html>");
  PageWindow window;
  // The same file is named once by its Windows path and once as a file URL, which needs forward
  // slashes.
  for (const std::string& address : {path.string(), "file:///" + path.generic_string()}) {
    const std::wstring text = window.Load(address);
    EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kShown);
    EXPECT_EQ(text, L"入市协议\r\n\r\nfirst\r\nsecond") << address;
  }
}

TEST(WebView, FetchesAUtf8PageOverHttp) {
  ScriptedPeer server([](uintptr_t connection) {
    std::string request;
    // Reads up to the blank line that ends the request's headers, one byte at a time so as not to
    // wait for more than the client sends. An empty read ends the script without an answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const std::string byte = ScriptedPeer::Read(connection, 1);
      if (byte.empty()) return;
      request += byte;
    }
    // The page itself names no charset; the Content-Type header alone says that these bytes are
    // UTF-8.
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
    // Searching backwards from position 0 can match there and nowhere else, so this asks whether
    // the text begins with the message, whatever reason follows it.
    EXPECT_EQ(text.rfind(L"无法打开页面", 0), 0u) << address;
  }
  // Nothing is fetched for the blank page, so its state and text are checked without pumping
  // messages.
  window.view.Navigate("about:blank");
  EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kBlank);
  EXPECT_EQ(window.view.ShownText(), L"");
}

// A file has the bound of an answer: up to it a page shows whole, past it the view says why.
TEST(WebView, ShowsAFileWholeUpToTheBoundOfAnAnswer) {
  PageWindow window;
  // The tags "<p>" and "</p>" take seven bytes, so the first file is exactly as large as the bound
  // and the second, with one more x, is one byte over it.
  const std::string text(kHttpMaxBodyBytes - 7, 'x');
  const std::wstring shown = window.Load(WritePage("agreement_bound.html", "<p>" + text + "</p>").string());
  EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kShown);
  // The view breaks so long a paragraph into lines, so the letters are counted instead of
  // comparing the whole text.
  EXPECT_EQ(std::ranges::count(shown, L'x'), static_cast<ptrdiff_t>(text.size()));
  const std::wstring refused = window.Load(WritePage("agreement_bound.html", "<p>" + text + "x</p>").string());
  EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kFailed);
  // The message states the bound as 4MB, so a change to kHttpMaxBodyBytes has to change the
  // message too.
  EXPECT_NE(refused.find(L"超过4MB"), std::wstring::npos);
}

TEST(WebView, ANewAddressReplacesOneStillLoading) {
  // This server reads and does not answer, which keeps the first page loading until the second
  // address takes its place.
  ScriptedPeer silent([](uintptr_t connection) { ScriptedPeer::ReadToEnd(connection); });
  const auto path = WritePage("agreement_second.html", "<p>second</p>");
  PageWindow window;
  window.view.Navigate("http://127.0.0.1:" + std::to_string(silent.Port()) + "/");
  EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kLoading);
  EXPECT_EQ(window.Load(path.string()), L"second");
}

// Closing a window waits for no page: the view lets go of its fetch, which ends on its own thread.
TEST(WebView, GoesAtOnceWhileItsPageIsSilentOrTrickles) {
  for (const SlowPeer::TKind kind : {SlowPeer::TKind::kSilent, SlowPeer::TKind::kTrickle}) {
    SlowPeer server(kind);
    {
      PageWindow window;
      window.view.Navigate(server.Address("/agreement.html"));
      // Waits until the request has reached the server, so that the window is destroyed in the
      // middle of a fetch and not before one began.
      ASSERT_TRUE(PumpMessagesUntil([&] { return server.Requests() > 0; }));
      EXPECT_EQ(window.view.LoadState(), TWebView::TLoadState::kLoading);
    }
    // Release comes after the block, so the window has to go while its request is still open and
    // cannot count on the server to finish it.
    server.Release();
    EXPECT_TRUE(server.NoneWaitedOut());
  }
}

// A page of many blocks goes in whole, each heading with its look where the page has it, also after lines broken
// within a block.
TEST(WebView, ShowsAPageOfManyBlocksWholeWithItsHeadings) {
  std::string page = "<h1>Title</h1><p>one<br>two</p>";
  std::wstring expected = L"Title\r\n\r\none\r\ntwo";
  for (int i = 0; i < 5000; ++i) {
    page += "<p>p" + std::to_string(i) + "</p>";
    expected += L"\r\n\r\np" + std::to_wstring(i);
  }
  page += "<h2>Last</h2>";
  expected += L"\r\n\r\nLast";
  PageWindow window;
  EXPECT_EQ(window.Load(WritePage("agreement_many.html", page).string()), expected);
  const TPageDocument& shown = window.view.PageText()->Document();
  // One title, two lines from the first paragraph, 5,000 paragraphs and the last heading make
  // 5,004, with the last heading at index 5003. "two" at index 2 follows a br and so has no gap,
  // unlike "one" before it.
  ASSERT_EQ(shown.LineCount(), 5004u);
  EXPECT_EQ(shown.Line(0).Level, 1);
  EXPECT_FALSE(shown.Line(0).Gap);
  EXPECT_EQ(shown.Line(1).Level, 0);
  EXPECT_TRUE(shown.Line(1).Gap);
  EXPECT_FALSE(shown.Line(2).Gap);
  EXPECT_EQ(shown.LineText(5003), L"Last");
  EXPECT_EQ(shown.Line(5003).Level, 2);
}

// A paragraph far longer than a window's page is broken into lines at its blanks and stops, or where it has none,
// so that laying it out takes no time worth the name; nothing of its text is lost.
TEST(WebView, BreaksAVeryLongParagraphIntoLines) {
  // The three words stand for the three places to break: at a blank, after an ideographic stop,
  // and anywhere at all.
  for (const std::string& word :
       {std::string("abcd "), std::string("\xE9\x98\x85\xE8\xAF\xBB\xE3\x80\x82"), std::string("x")}) {
    std::string paragraph;
    for (int i = 0; i < 12'000; ++i) paragraph += word;
    PageWindow window;
    std::wstring text = window.Load(WritePage("agreement_long.html", "<p>" + paragraph + "</p>").string());
    size_t longest = 0;
    for (size_t at = 0, next; at <= text.size(); at = next + 2) {
      // Without a further break, find gives npos, the largest value there is, and min turns it
      // into the end of the text. The next start is then two past the end and the loop stops.
      next = std::min(text.find(L"\r\n", at), text.size());
      longest = std::max(longest, next - at);
    }
    EXPECT_LE(longest, 1'000u) << word;
    // Lines must also be well filled; breaking at every blank or stop would pass the upper bound
    // but fail here.
    EXPECT_GT(longest, 900u) << word;
    // The paragraph holds no line breaks of its own, so with those of the view removed the text
    // must equal what was written, character for character.
    std::erase(text, L'\r');
    std::erase(text, L'\n');
    std::wstring expected = WideFromUtf8(paragraph);
    // The page's text drops the blank that ends the paragraph.
    while (expected.ends_with(L' ')) expected.pop_back();
    EXPECT_EQ(text, expected) << word;
  }
}

BOOL CALLBACK CountShown(HWND window, LPARAM count) {
  // EnumWindows covers the top-level windows of the whole desktop, hidden ones too, and goes on
  // for as long as the callback returns TRUE.
  if (IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// The windows that the desktop shows, as an offer to install something would be.
int ShownTopWindows() {
  int count = 0;
  EnumWindows(&CountShown, reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST(WebView, ShowsTextWhereNoHtmlDocumentCanBeMadeAndAsksTheTraderNothingToFindOut) {
  // Counted before the engine is probed, since the probe is the step that might open a window. The
  // view's own choice must then agree with what the probe found.
  const int before = ShownTopWindows();
  const bool engine = CanMakeHtmlDocument();
  EXPECT_EQ(ShownTopWindows(), before);
  EXPECT_EQ(HtmlEngineAvailable(), engine);
  PageWindow window;
  EXPECT_EQ(window.view.UsesBrowser(), engine);
  // Under Wine, as the tests run, the browser control is there but no engine behind it: pages come as text.
  EXPECT_FALSE(engine);
  const auto path = WritePage("agreement_engine.html", "<p>text</p>");
  EXPECT_EQ(window.Load(path.string()), L"text");
}

TEST(BrowserSite, EmbedsTheBrowserControlInPlaceAndTakesItOutAgain) {
  TForm form{nullptr};
  form.SetBorderStyle(TFormBorderStyle::bsNone);
  form.SetBounds(40, 40, 400, 300);
  form.Show();
  // Declared outside the block, so that the handle can still be tested once the site is gone.
  HWND control = nullptr;
  {
    TBrowserSite site(form.Handle());
    control = site.ControlWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), form.Handle());
    RECT area{};
    GetWindowRect(control, &area);
    // The form has no border, so its client area is the full 400 by 300, and the control fills it
    // before any area is set.
    EXPECT_EQ(area.right - area.left, 400);
    EXPECT_EQ(area.bottom - area.top, 300);
    // The four numbers are edges, not a position and a size: the control becomes 200 wide and 100
    // high.
    site.SetArea({10, 20, 210, 120});
    GetWindowRect(control, &area);
    // GetWindowRect answers in screen coordinates. The rectangle is passed as its two corner
    // points to bring it into those of the form.
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&area), 2);
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.top, 20);
    EXPECT_EQ(area.right, 210);
    EXPECT_EQ(area.bottom, 120);
    // Without an engine nothing is shown, and nothing fails either.
    site.Navigate(L"about:blank");
    Settle();
  }
  // Destroying the site must destroy the control's window too and leave the form without children.
  EXPECT_FALSE(IsWindow(control));
  EXPECT_EQ(GetWindow(form.Handle(), GW_CHILD), nullptr);
}

TEST(BrowserSite, SaysWhenAControlCannotBeMade) {
  TForm form{nullptr};
  form.Show();
  constexpr CLSID kNoSuchControl = {0x0BADC0DE, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  // The constructor itself throws, so a caller does not get a site without a control in it.
  EXPECT_THROW(TBrowserSite(form.Handle(), kNoSuchControl), Error);
}

}  // namespace
}  // namespace quorvel
