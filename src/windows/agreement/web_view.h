// The view of a web page or a local HTML file: the system's web-browser control, embedded in the view's window.
// Where the system offers no HTML engine, the view fetches the page itself, off the user-interface thread, and
// shows it as readable text: the headings, paragraphs and line breaks, in the page's own encoding, laid out only as
// far as it shows, so that a page of any length up to the bound of an answer shows whole without holding the window.
// That text runs nothing of the page, and says so in its place when a page cannot be loaded. A view that goes, or gets
// a new address, cancels the fetch and leaves its thread to end alone: it never waits for the network.
#pragma once

#include <memory>
#include <string>

#include "formats/html_text.h"
#include "toolkit/win_control.h"
#include "windows/agreement/browser_site.h"

namespace quorvel {

class TPageText;
class TPageDocument;

class TWebView : public TWinControl {
  QUORVEL_CLASS(TWebView, TWinControl)

 public:
  enum class TLoadState : uint8_t { kBlank, kLoading, kShown, kFailed };

  explicit TWebView(TComponent* owner);
  ~TWebView() override;

  // Whether the page is shown by the system's web-browser control rather than as text: where the system has an
  // HTML engine and the control could be embedded when the view's window was made.
  bool UsesBrowser() const { return !text_; }

  // An address ("http://" or "https://"), a "file:" address, a file path, or "about:blank" for an empty page.
  // A new call replaces a page that is still loading.
  void Navigate(const std::string& address);
  const std::string& Address() const { return address_; }
  TLoadState LoadState() const { return state_; }
  // What the view shows now, as the trader reads it.
  std::wstring ShownText();
  // The control that shows a page as text; none where the browser shows it.
  TPageText* PageText() const { return text_; }

  // A page was shown, or a failure said so.
  TNotifyEvent OnDocumentComplete;

  void WndProc(TMessage& message) override;
  // The text keeps a white margin from the frame, as a page does.
  void AdjustClientRect(TRect& rect) override;

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;

 private:
  struct TLoad;
  void MakeText();
  void BrowserComplete(const std::wstring& address, bool loaded);
  void Show(std::shared_ptr<const TPageDocument> page);
  void ShowFailure(const std::string& reason);
  void Finish(TLoadState state);
  void StopLoading();

  std::string address_;
  TLoadState state_ = TLoadState::kBlank;
  // One of the two shows the page.
  std::unique_ptr<TBrowserSite> browser_;
  TPageText* text_ = nullptr;
  std::shared_ptr<TLoad> load_;
};

}  // namespace quorvel
