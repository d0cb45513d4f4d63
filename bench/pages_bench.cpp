// The longest single hold of the user-interface thread while a page or the news list comes in, large against small:
// each message that the thread handles, and each step that it takes of its own, is timed, and the longest counts.
// A page of 4 MB shown, scrolled to its end and laid out at a new width, against one of 4 KB; 5,000 announcements
// filled into the news window and then arriving one by one, against 10. Near 1, the hold does not grow with the
// input. The windows stay open from one run to the next: closing a window on the test desktop holds its thread for
// a while of its own, which is no part of the figure.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/encoding.h"
#include "base/files.h"
#include "bench/bench.h"
#include "connections/news/system_news.h"
#include "support/fake_host.h"
#include "support/portable/temp_dir.h"
#include "windows/agreement/page_text.h"
#include "windows/agreement/web_view.h"
#include "windows/news_view/news_view.h"

namespace quorvel::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The longest of the timed holds.
class HoldMeter {
 public:
  void Step(const std::function<void()>& action) {
    const Clock::time_point start = Clock::now();
    action();
    Note(start);
  }
  // Handles messages until the condition holds and none is left, each timed.
  void Pump(const std::function<bool()>& done) {
    for (;;) {
      const Clock::time_point start = Clock::now();
      MSG message;
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        Note(start);
        continue;
      }
      Note(start);
      if (done() && !GetQueueStatus(QS_ALLINPUT)) return;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
  double Longest() const { return longest_; }

 private:
  void Note(Clock::time_point start) {
    longest_ = std::max(longest_, std::chrono::duration<double>(Clock::now() - start).count());
  }
  double longest_ = 0;
};

// The median of the ratios of so many paired runs, each side going first in every other pair.
double MedianRatio(const std::function<double()>& subject, const std::function<double()>& reference) {
  constexpr int kRuns = 9;
  std::vector<double> ratios;
  for (int run = 0; run < kRuns; ++run) {
    double large = 0;
    double small = 0;
    if (run % 2 == 0) {
      large = subject();
      small = reference();
    } else {
      small = reference();
      large = subject();
    }
    ratios.push_back(large / small);
  }
  std::ranges::nth_element(ratios, ratios.begin() + kRuns / 2);
  return ratios[kRuns / 2];
}

// One line of "x", words, Chinese characters, short lines and headings, each of about the size.
struct Pages {
  explicit Pages(size_t bytes) {
    const std::string kinds[] = {"x", "word ", "\xE4\xBA\xA4\xE6\x98\x93\xE5\x95\x86", "a<br>", "<h2>h</h2>"};
    for (size_t i = 0; i < std::size(kinds); ++i) {
      std::string text;
      text.reserve(bytes);
      while (text.size() + kinds[i].size() <= bytes - 20) text += kinds[i];
      const auto path = dir.Path() / ("page" + std::to_string(i) + ".html");
      WriteFileAtomically(path, "<p>" + text + "</p>");
      paths.push_back(path);
    }
  }
  TempDir dir;
  std::vector<std::filesystem::path> paths;
};

struct PageWindow {
  PageWindow() {
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(40, 40, 800, 500);
    view.SetParent(&form);
    view.SetAlign(TAlign::alClient);
    form.Show();
  }
  TForm form{nullptr};
  TWebView& view = Make<TWebView>(form);
};

// The page shown, then at its end, at a new width, a wheel's turn up and back at its top.
double PageHold(const Pages& pages) {
  static PageWindow window;
  HoldMeter meter;
  for (const auto& path : pages.paths) {
    window.view.Navigate(PathToText(path));
    meter.Pump([&] { return window.view.LoadState() != TWebView::TLoadState::kLoading; });
    // A page that did not show would make the figure say nothing.
    if (window.view.LoadState() != TWebView::TLoadState::kShown) {
      std::fprintf(stderr, "%s\n", FromWide(window.view.ShownText()).c_str());
      return std::nan("");
    }
    const HWND text = window.view.PageText()->Handle();
    meter.Step([&] { SendMessageW(text, WM_KEYDOWN, VK_END, 0); });
    meter.Pump([] { return true; });
    meter.Step([&] { window.form.SetBounds(40, 40, 640, 500); });
    meter.Pump([] { return true; });
    meter.Step([&] { SendMessageW(text, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0); });
    meter.Step([&] { window.form.SetBounds(40, 40, 800, 500); });
    meter.Step([&] { SendMessageW(text, WM_KEYDOWN, VK_HOME, 0); });
    meter.Pump([] { return true; });
  }
  window.view.Navigate("about:blank");
  meter.Pump([] { return true; });
  return meter.Longest();
}

// The news window of a service that polls nothing, with announcements of its own.
struct NewsHost {
  NewsHost() {
    host.AppPath = dir.Path() / "";
    host.DataPath = dir.Path() / "";
    context.Host = &host;
  }
  TempDir dir;
  FakeHost host;
  TModuleContext context;
};

struct NewsWindow : NewsHost {
  NewsWindow() { form->Show(); }
  TSystem_News news{context, {}};
  ModuleFormPtr<Tfrm_NewsView> form = MakeModuleForm<Tfrm_NewsView>(news, host);
};

std::vector<std::unique_ptr<TNewsItem>> NewsItems(const std::string& prefix, size_t count) {
  std::vector<std::unique_ptr<TNewsItem>> items;
  for (size_t i = 0; i < count; ++i) {
    items.push_back(std::make_unique<TNewsItem>(
        TNewsItem{prefix + std::to_string(i), "关于交割仓库变更的公告第" + std::to_string(i) + "号", "20260105"}));
  }
  return items;
}

// The window filled as the service fills it, a row selected, then as many new items sent to it as the polling
// thread sends them, one by one and waiting for each.
double NewsHold(size_t count) {
  static NewsWindow window;
  const auto listed = NewsItems("K", count);
  const auto arriving = NewsItems("N", count);
  HoldMeter meter;
  meter.Step([&] {
    window.form->List().Clear();
    for (const auto& item : listed) window.form->AddRow(*item, NewsDateCaption(item->OptDate), item->Title);
  });
  meter.Step([&] { window.form->List().SetItemIndex(0); });
  meter.Pump([] { return true; });
  const HWND form = window.form->Handle();
  std::atomic<bool> sent = false;
  std::thread poller([&] {
    for (const auto& item : arriving) SendMessageW(form, WM_NEWS_ITEM, reinterpret_cast<WPARAM>(item.get()), 0);
    sent = true;
  });
  meter.Pump([&] { return sent.load(); });
  poller.join();
  meter.Step([&] { window.form->List().Clear(); });
  meter.Pump([] { return true; });
  return meter.Longest();
}

const bool kPages = AddFigure({"page_hold_4m_vs_4k", {}, {}, [] {
                                 static const Pages large(4 * 1024 * 1024 - 4096);
                                 static const Pages small(4096);
                                 return MedianRatio([] { return PageHold(large); }, [] { return PageHold(small); });
                               }});

const bool kNews = AddFigure({"news_hold_5000_vs_10", {}, {}, [] {
                                return MedianRatio([] { return NewsHold(5000); }, [] { return NewsHold(10); });
                              }});

}  // namespace
}  // namespace quorvel::bench
