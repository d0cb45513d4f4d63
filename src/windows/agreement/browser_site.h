// The system's web-browser control, embedded in a window of ours as an in-place active object: the few parts of
// the embedding protocol that the control asks its container for (a client site, an in-place site and a frame),
// and its navigation events.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win32.h"

namespace quorvel {

// True when the system can make an HTML document, without which the web-browser control shows no page: it makes
// one and lets it go again. Nothing is fetched or installed for it.
bool CanMakeHtmlDocument();
// The same answer, found once per process.
bool HtmlEngineAvailable();

class TBrowserSite {
 public:
  // Makes the control of `control_class` (the web-browser control unless named) and activates it in place in
  // `window`, filling its client area. Throws an Error when it cannot be made or activated.
  explicit TBrowserSite(HWND window);
  TBrowserSite(HWND window, const CLSID& control_class);
  TBrowserSite(const TBrowserSite&) = delete;
  TBrowserSite& operator=(const TBrowserSite&) = delete;
  // Deactivates and closes the control.
  ~TBrowserSite();

  // An address, a file path or "about:blank". Its outcome comes through OnComplete.
  void Navigate(const std::wstring& address);
  // The area of the window that the control covers, in its client coordinates.
  void SetArea(const RECT& area);
  // Gives the control the keyboard focus.
  void Focus();
  // The window that the control made in ours; null while it has none.
  HWND ControlWindow() const;
  // The text of the page shown, as the trader reads it.
  std::wstring DocumentText() const;

  // A page of the top frame finished loading (true) or failed to (false); the address is the page's.
  std::function<void(const std::wstring& address, bool loaded)> OnComplete;

 private:
  class TSite;
  void Close();
  static void Close(TSite& site);
  HWND window_;
  bool ole_started_ = false;
  TSite* site_ = nullptr;
};

}  // namespace quorvel
