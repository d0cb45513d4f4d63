/*
 * Drives the agreement window from inside its own modal loop and checks its answer, its page and
 * its GDI objects. ShowAgreement returns when the window is closed, so Answer starts a timer
 * beforehand; the timer finds the window in the foreground, records its text and title and then
 * clicks or presses a key. An AgreementHost gives a test its folder, and whether an address or an
 * Agreement.html is put there decides what the page shows.
 */
#include "windows/agreement/agreement_window.h"

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/text.h"
#include "platform/timer.h"
#include "support/desktop.h"
#include "support/fake_host.h"

namespace quorvel {
namespace {

// The folder has a fixed name and outlives the test, so an Agreement.html left by an earlier one
// is deleted here. A test that wants a local page writes it after making the host.
struct AgreementHost {
  FakeHost host;
  AgreementHost() {
    host.AppPath = std::filesystem::temp_directory_path() / "agreement_host";
    std::filesystem::create_directories(host.AppPath);
    std::filesystem::remove(host.AppPath / "Agreement.html");
  }
};

// Runs the agreement modally and answers it as the trader would, once its page is shown.
bool Answer(IModuleHost& host, const std::string& caption, const std::function<void(Tfrm_InMarketProtocol&)>& act,
            std::wstring* shown = nullptr, std::string* title = nullptr) {
  bool acted = false;
  Timer poll([&] {
    if (acted) return;
    for (HWND window = GetForegroundWindow(); window; window = nullptr) {
      auto* form = dynamic_cast<Tfrm_InMarketProtocol*>(FindControl(window));
      // A tick that finds another window in front, or a page still loading, leaves the work to the
      // next tick. Any other state will do, so a blank page is answered too.
      if (!form || !form->Showing() || form->wb1->LoadState() == TWebView::TLoadState::kLoading) return;
      // Set before act runs, so that a tick arriving while act is still at work does not answer a
      // second time.
      acted = true;
      if (shown) *shown = form->wb1->ShownText();
      if (title) *title = form->pl_Title->Caption();
      act(*form);
    }
  });
  poll.Start(50);
  return ShowAgreement(host, caption);
}

TEST(Agreement, AgreeingReturnsTrueAndEveryOtherWayFalse) {
  AgreementHost fake;
  WriteFileAtomically(fake.host.AppPath / "Agreement.html", "<h1>Terms</h1><p>Read me</p>");
  fake.host.SystemParams.AgreementURL = "   ";  // blanks count as no address
  std::wstring shown;
  std::string title;
  EXPECT_TRUE(Answer(
      fake.host, "入市协议", [](Tfrm_InMarketProtocol& form) { ClickAt(ScreenPoint(*form.bt_OK, 40, 12)); }, &shown,
      &title));
  EXPECT_EQ(shown, L"Terms\r\n\r\nRead me");
  EXPECT_TRUE(title.starts_with("   "));
  EXPECT_EQ(Trim(title), "入市协议");
  EXPECT_TRUE(Answer(fake.host, "入市协议", [](Tfrm_InMarketProtocol&) { PressKey(VK_RETURN); }));
  EXPECT_FALSE(Answer(fake.host, "入市协议",
                      [](Tfrm_InMarketProtocol& form) { ClickAt(ScreenPoint(*form.bt_Cancel, 40, 12)); }));
  EXPECT_FALSE(Answer(fake.host, "入市协议", [](Tfrm_InMarketProtocol&) { PressKey(VK_ESCAPE); }));
  EXPECT_FALSE(
      Answer(fake.host, "入市协议", [](Tfrm_InMarketProtocol& form) { ClickAt(ScreenPoint(*form.bt_Close, 9, 9)); }));
}

TEST(Agreement, WithoutAddressOrFileThePageStaysBlank) {
  AgreementHost fake;
  // Starts as something other than empty, so the check below proves that Answer wrote the empty
  // text.
  std::wstring shown = L"x";
  EXPECT_TRUE(Answer(
      fake.host, "协议", [](Tfrm_InMarketProtocol& form) { ClickAt(ScreenPoint(*form.bt_OK, 40, 12)); }, &shown));
  EXPECT_EQ(shown, L"");
}

TEST(Agreement, TheAddressWinsOverTheLocalFile) {
  AgreementHost fake;
  WriteFileAtomically(fake.host.AppPath / "Agreement.html", "<p>local</p>");
  const auto remote = fake.host.AppPath / "remote.html";
  WriteFileAtomically(remote, "<p>remote</p>");
  fake.host.SystemParams.AgreementURL = remote.string();
  std::wstring shown;
  EXPECT_FALSE(Answer(
      fake.host, "协议", [](Tfrm_InMarketProtocol&) { PressKey(VK_ESCAPE); }, &shown));
  EXPECT_EQ(shown, L"remote");
}

TEST(Agreement, MadeAndFreedManyTimesLeaksNoGdiObject) {
  AgreementHost fake;
  WriteFileAtomically(fake.host.AppPath / "Agreement.html", "<h1>Terms</h1><p>Read me</p>");
  const auto show_once = [&] {
    auto form = MakeModuleForm<Tfrm_InMarketProtocol>(fake.host);
    form->Show();
    EXPECT_TRUE(WaitFor([&] { return form->wb1->LoadState() == TWebView::TLoadState::kShown; }));
    Settle();
  };
  // The first showing stays outside the comparison, so that objects made once and kept afterwards
  // belong to the count taken next.
  show_once();
  const int before = CountGdiObjects();
  for (int i = 0; i < 8; ++i) show_once();
  EXPECT_LE(CountGdiObjects(), before);
}

}  // namespace
}  // namespace quorvel
