#include "windows/agreement/web_view.h"

#include <richedit.h>

#include <algorithm>
#include <mutex>
#include <new>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/http_client.h"
#include "platform/system_error.h"
#include "platform/worker_thread.h"

namespace quorvel {
namespace {

// Posted to the view when its worker has a page or a failure.
constexpr UINT WM_PAGE_LOADED = WM_APP + 0x51;

// Between the frame and the text of a page shown as text.
constexpr int kTextMarginX = 10;
constexpr int kTextMarginY = 8;

// A page that does not come says so within a while; closing the window does not wait even for that.
constexpr THttpTimeouts kPageTimeouts{5'000, 5'000, 5'000, 10'000, 20'000};

// The path of a "file:" address: "file:///C:/x.html", "file://C:\x.html" or "file:C:\x.html".
std::string FileAddressPath(std::string_view address) {
  address.remove_prefix(5);
  while (address.starts_with("/")) address.remove_prefix(1);
  std::string path(address);
  for (size_t at = path.find("%20"); at != std::string::npos; at = path.find("%20")) path.replace(at, 3, " ");
  return path;
}

std::string FetchPage(const std::string& address, const THttpCancel& cancel) {
  if (StartsWithText(address, "http://") || StartsWithText(address, "https://")) {
    return HttpGet(address, kPageTimeouts, &cancel);
  }
  const std::string path = StartsWithText(address, "file:") ? FileAddressPath(address) : address;
  return ReadWholeFile(PathFromText(path));
}

void LoadRichEditLibrary() {
  // Loaded once for the process and kept: windows of its class may exist until the end.
  static const HMODULE library = LoadLibraryW(L"riched20.dll");
  if (!library) ThrowSystemError("LoadLibrary riched20");
}

}  // namespace

// The page as readable text: the system's rich-edit control, read only. Enter, Esc and Tab stay the window's, so
// that its default and cancel buttons and its tab order work from here.
class TPageText final : public TWinControl {
  QUORVEL_CLASS(TPageText, TWinControl)

 public:
  explicit TPageText(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetColor(clWhite);
  }

  void WndProc(TMessage& message) override {
    if (message.Msg == WM_GETDLGCODE) {
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    }
    TWinControl::WndProc(message);
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    LoadRichEditLibrary();
    params.WindowClass = RICHEDIT_CLASSW;
    params.Style |= WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_TABSTOP;
  }
  void CreateWnd() override {
    TWinControl::CreateWnd();
    const HWND window = Handle();
    SendMessageW(window, EM_SETBKGNDCOLOR, 0, ColorToRGB(Color()));
    SendMessageW(window, EM_SETEVENTMASK, 0, 0);
  }
};

// What the worker hands back; the view and the worker share it, so either may go first. The worker holds nothing
// else of the view: once the view has let go, the window stays none and the worker posts nothing.
struct TWebView::TLoad {
  THttpCancel Cancel;
  std::mutex Lock;
  HWND Window = nullptr;
  bool Done = false;
  bool Failed = false;
  std::string Reason;
  THtmlText Page;
};

TWebView::TWebView(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 300, 150);
  SetTabStop(true);
  SetColor(clWhite);
  if (!HtmlEngineAvailable()) MakeText();
}

TWebView::~TWebView() {
  StopLoading();
  browser_.reset();
}

void TWebView::MakeText() {
  text_ = &Make<TPageText>(*this);
  text_->SetParent(this);
  text_->SetAlign(TAlign::alClient);
}

void TWebView::CreateWnd() {
  TWinControl::CreateWnd();
  if (text_) return;
  try {
    browser_ = std::make_unique<TBrowserSite>(Handle());
    browser_->OnComplete = [this](const std::wstring& address, bool loaded) { BrowserComplete(address, loaded); };
  } catch (const std::exception&) {
    // An engine that cannot be embedded after all: the page is shown as text.
    browser_.reset();
    MakeText();
  }
}

void TWebView::AdjustClientRect(TRect& rect) {
  if (text_) rect = rect.Inflated(-kTextMarginX, -kTextMarginY);
}

void TWebView::DestroyWnd() {
  browser_.reset();
  TWinControl::DestroyWnd();
}

void TWebView::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SIZE:
      TWinControl::WndProc(message);
      if (browser_) browser_->SetArea(ClientRect().Win());
      return;
    case WM_SETFOCUS:
      TWinControl::WndProc(message);
      if (text_) {
        text_->SetFocus();
      } else if (browser_) {
        browser_->Focus();
      }
      return;
    case WM_PAGE_LOADED: {
      if (!load_ || reinterpret_cast<TLoad*>(message.LParam) != load_.get()) return;
      const std::shared_ptr<TLoad> load = load_;
      std::lock_guard lock(load->Lock);
      // A word of an earlier load, whose memory the present one may have taken over.
      if (!load->Done) return;
      if (load->Failed) {
        ShowFailure(load->Reason);
      } else {
        Show(load->Page);
      }
      return;
    }
  }
  TWinControl::WndProc(message);
}

void TWebView::StopLoading() {
  if (!load_) return;
  {
    std::lock_guard lock(load_->Lock);
    load_->Window = nullptr;
  }
  load_->Cancel.Cancel();
  load_.reset();
}

void TWebView::Navigate(const std::string& address) {
  StopLoading();
  address_ = address;
  const HWND window = Handle();
  const std::string trimmed = Trim(address);
  const bool blank = trimmed.empty() || StartsWithText(trimmed, "about:");
  state_ = blank ? TLoadState::kBlank : TLoadState::kLoading;
  if (browser_) {
    browser_->Navigate(blank ? L"about:blank" : ToWide(trimmed));
    return;
  }
  SetWindowTextW(text_->Handle(), L"");
  if (blank) return;
  load_ = std::make_shared<TLoad>();
  load_->Window = window;
  StartWorkerThread([load = load_, trimmed] {
    // Nothing may leave the thread: whatever goes wrong is the page's failure.
    std::string bytes;
    std::string reason;
    try {
      bytes = FetchPage(trimmed, load->Cancel);
    } catch (const std::bad_alloc&) {
      reason = "内存不足";
    } catch (const std::exception& error) {
      reason = error.what();
      if (reason.empty()) reason = "未知错误";
    } catch (...) {
      reason = "未知错误";
    }
    THtmlText page;
    if (reason.empty()) {
      try {
        page = HtmlToText(bytes);
      } catch (...) {
        reason = "页面无法解读";
      }
    }
    std::lock_guard lock(load->Lock);
    load->Done = true;
    load->Failed = !reason.empty();
    load->Reason = reason;
    load->Page = std::move(page);
    if (load->Window) PostMessageW(load->Window, WM_PAGE_LOADED, 0, reinterpret_cast<LPARAM>(load.get()));
  });
}

void TWebView::BrowserComplete(const std::wstring& address, bool loaded) {
  // The blank page that comes before every page is no page of its own.
  if (state_ != TLoadState::kLoading || address.starts_with(L"about:")) return;
  Finish(loaded ? TLoadState::kShown : TLoadState::kFailed);
}

namespace {

struct TTextRun {
  LONG From = 0;
  LONG To = 0;
  int Points = 11;
  bool Bold = false;
};

// The look of a run of the page's text.
void SetRunFormat(HWND window, int points, bool bold, WPARAM scope) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_BOLD | CFM_SIZE | CFM_FACE | CFM_COLOR | CFM_CHARSET;
  format.dwEffects = bold ? CFE_BOLD : 0;
  format.yHeight = points * 20;
  format.crTextColor = bold ? RGB(0x1F, 0x3A, 0x5F) : RGB(0x20, 0x20, 0x20);
  format.bCharSet = GB2312_CHARSET;
  wcscpy(format.szFaceName, L"宋体");
  SendMessageW(window, EM_SETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&format));
}

// The text goes in at once and only the runs that differ from a paragraph get a look of their own: the control
// lays the text out again at every insertion, and a page of many blocks held the window for long.
void ShowRuns(HWND window, const std::wstring& text, const std::vector<TTextRun>& runs) {
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  SendMessageW(window, EM_SETUNDOLIMIT, 0, 0);
  SetWindowTextW(window, text.c_str());
  SetRunFormat(window, 11, false, SCF_ALL);
  for (const TTextRun& run : runs) {
    if (run.Points == 11 && !run.Bold) continue;
    CHARRANGE range{run.From, run.To};
    SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SetRunFormat(window, run.Points, run.Bold, SCF_SELECTION);
  }
  SendMessageW(window, EM_SETSEL, 0, 0);
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The control lays a paragraph out in a time that grows with the square of its length: one of 50,000 characters
// held the window for half a minute. A line longer than this is broken after its last blank or ideographic stop
// before it, or at it where there is none.
constexpr size_t kLongestLine = 1'000;

std::wstring BrokenLongLines(std::wstring_view text) {
  std::wstring broken;
  broken.reserve(text.size() + text.size() / kLongestLine);
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(L'\n', at), text.size());
    if (end - at <= kLongestLine) {
      broken.append(text.substr(at, end - at + (end < text.size() ? 1 : 0)));
      at = end + 1;
      continue;
    }
    size_t cut = text.find_last_of(L" \u3000\u3002\uFF0C\uFF1B", at + kLongestLine - 1);
    cut = cut == std::wstring_view::npos || cut <= at ? at + kLongestLine : cut + 1;
    broken.append(text.substr(at, cut - at));
    broken += L'\n';
    at = cut;
  }
  return broken;
}

// A run at the end of the text; the control counts a line break as one position.
void AddRun(std::wstring& text, std::vector<TTextRun>& runs, LONG& position, std::wstring_view part, int points,
            bool bold) {
  TTextRun run{position, position, points, bold};
  for (const wchar_t c : part) {
    if (c == L'\n') {
      text += L"\r\n";
    } else {
      text += c;
    }
    ++run.To;
  }
  position = run.To;
  runs.push_back(run);
}

}  // namespace

void TWebView::Show(const THtmlText& page) {
  static constexpr int kHeadingPoints[] = {11, 16, 14, 12, 11, 11, 11};
  std::vector<THtmlBlock> blocks = page.Blocks;
  // A page with no text of its own still shows its title.
  if (blocks.empty() && !page.Title.empty()) blocks.push_back({1, page.Title});
  std::wstring text;
  std::vector<TTextRun> runs;
  LONG position = 0;
  for (const THtmlBlock& block : blocks) {
    if (!runs.empty()) AddRun(text, runs, position, L"\n\n", 11, false);
    AddRun(text, runs, position, BrokenLongLines(WideFromUtf8(block.Text)),
           kHeadingPoints[std::clamp(block.HeadingLevel, 0, 6)], block.HeadingLevel > 0);
  }
  ShowRuns(text_->Handle(), text, runs);
  Finish(TLoadState::kShown);
}

void TWebView::ShowFailure(const std::string& reason) {
  std::wstring text;
  std::vector<TTextRun> runs;
  LONG position = 0;
  AddRun(text, runs, position, L"无法打开页面", 14, true);
  AddRun(text, runs, position, L"\n\n" + ToWide(address_) + L"\n\n" + ToWide(reason), 11, false);
  ShowRuns(text_->Handle(), text, runs);
  Finish(TLoadState::kFailed);
}

void TWebView::Finish(TLoadState state) {
  state_ = state;
  load_.reset();
  Notify(OnDocumentComplete, *this);
}

std::wstring TWebView::ShownText() {
  if (browser_) return browser_->DocumentText();
  if (!text_) return {};
  const HWND window = text_->Handle();
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace quorvel
