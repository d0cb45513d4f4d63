#include "windows/agreement/web_view.h"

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
#include "windows/agreement/page_text.h"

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
  // A file has the bound of an answer: beyond it the page is not shown, as one that comes over the network.
  std::string bytes;
  ReadFileInBlocks(PathFromText(path), [&](std::string_view block) {
    if (block.size() > kHttpMaxBodyBytes - bytes.size()) {
      throw Error(FormatText("页面[%s]超过%sMB", {path, std::to_string(kHttpMaxBodyBytes >> 20)}));
    }
    bytes += block;
  });
  return bytes;
}

}  // namespace

// What the worker hands back; the view and the worker share it, so either may go first. The worker holds nothing
// else of the view: once the view has let go, the window stays none and the worker posts nothing.
struct TWebView::TLoad {
  THttpCancel Cancel;
  std::mutex Lock;
  HWND Window = nullptr;
  bool Done = false;
  bool Failed = false;
  std::string Reason;
  std::shared_ptr<const TPageDocument> Page;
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
        Show(std::move(load->Page));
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
  text_->SetDocument(nullptr);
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
    // The page is laid out in lines here, so that showing it costs the window nothing that grows with it.
    std::shared_ptr<const TPageDocument> page;
    if (reason.empty()) {
      try {
        page = std::make_shared<const TPageDocument>(HtmlToText(bytes));
      } catch (const std::bad_alloc&) {
        reason = "内存不足";
      } catch (...) {
        reason = "页面无法解读";
      }
    }
    bytes = {};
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

void TWebView::Show(std::shared_ptr<const TPageDocument> page) {
  text_->SetDocument(std::move(page));
  Finish(TLoadState::kShown);
}

void TWebView::ShowFailure(const std::string& reason) {
  auto page = std::make_shared<TPageDocument>();
  page->AddBlock(L"无法打开页面", 2);
  page->AddBlock(ToWide(address_) + L"\n\n" + ToWide(reason), 0);
  text_->SetDocument(std::move(page));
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
  return text_->Document().Text();
}

}  // namespace quorvel
