/*
 * Drives the real login window on the desktop against a fake host. A test first prepares the
 * host's strings and the files in its temporary directory, because the window takes them in while
 * it is built. It then creates the window with Make, or with Shown if it needs focus, and acts
 * through keys, clicks or the fields' setters. The outcome is read from the window and from what
 * the host and the process-end probe recorded. Keys and clicks travel through the system's input
 * queue, so their effects are awaited with WaitFor.
 */
#include <gtest/gtest.h>

#include "base/ini_file.h"
#include "base/numbers.h"
#include "login_fixture.h"
#include "support/desktop.h"
#include "support/fake_host.h"
#include "support/portable/temp_dir.h"
#include "windows/trade_login/trade_login_form.h"

namespace quorvel {
namespace {

// Types a text of digits and Latin letters through the system's input queue.
void TypeKeys(std::string_view text) {
  for (const char c : text) {
    // VkKeyScanW gives the virtual key in the low byte and the shift state in the high byte, where
    // 0x100 is Shift. "A" therefore becomes the A key with Shift, and "a" the same key without it.
    const SHORT scan = VkKeyScanW(static_cast<wchar_t>(c));
    std::vector<WORD> modifiers;
    if (scan & 0x100) modifiers.push_back(VK_SHIFT);
    PressKey(static_cast<WORD>(scan & 0xFF), modifiers);
  }
}

// The order matters for destruction: Form is the last member, so it goes before Agreements, which
// its service writes to, and before the context in the base class, which it was built on.
struct LoginWindow : ::testing::Test, TLoginContext {
  std::vector<std::string> Agreements;
  std::unique_ptr<Tfrm_TradeLogin> Form;

  // Replaces the window of an earlier call, so a reference returned by that call must not be used
  // afterwards. The new window is built before the old one is destroyed.
  Tfrm_TradeLogin& Make() {
    TLoginWindowServices services;
    // Notes the caption and answers at once, so no test stops at a dialog.
    services.ShowAgreement = [this](const std::string& caption) {
      Agreements.push_back(caption);
      return true;
    };
    services.ModuleIniPath = Directory / "QuorvelSystem.ini";
    Form = std::make_unique<Tfrm_TradeLogin>(Context, AutoLoginPending, std::move(services));
    return *Form;
  }

  Tfrm_TradeLogin& Shown() {
    Tfrm_TradeLogin& form = Make();
    form.Show();
    // Typed keys go to whichever control has the focus, so the window is not handed out before the
    // first field has it. ASSERT_TRUE cannot be used here, since it returns without a value.
    EXPECT_TRUE(WaitFor([&] { return form.ed_UserID.Focused(); }));
    return form;
  }
};

TEST_F(LoginWindow, ALoginByKeyboardAlone) {
  Tfrm_TradeLogin& form = Shown();
  // Letters that the fields do not take are dropped; Enter moves on, and Enter in the check code logs in.
  TypeKeys("8888-000001");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return form.ed_PassWord.Focused(); }));
  TypeKeys("888888");
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return form.ed_Check.Focused(); }));
  std::string code = form.CheckImage->Value();
  // Typed in lower case to show that the field raises the letters itself. The cast is needed
  // because tolower is undefined for negative values.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  TypeKeys(code);
  EXPECT_EQ(form.ed_Check.Text(), UpperCase(code));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return Connects("Trade") == 1; }));
  EXPECT_FALSE(form.Visible());
  // The hyphen typed above is gone: "8888-000001" arrives as "8888000001".
  EXPECT_EQ(Host.Strings["Trade.TraderID"], "8888000001");
  EXPECT_EQ(Host.Strings["Trade.Password"], "888888");
  EXPECT_EQ(Host.MessagesOf("Waiting"), (std::vector<std::string>{"正在登录<GREEN>交易服务器</C>,请稍候..."}));
  EXPECT_TRUE(Host.Messages.size() == 1) << Host.Messages[0].Text;
}

TEST_F(LoginWindow, AnEmptyFieldAndAWrongCheckCode) {
  Tfrm_TradeLogin& form = Shown();
  form.bt_Login.Click();
  EXPECT_EQ(Host.MessagesOf("MessageBox"), (std::vector<std::string>{"[<RED>交易账号</C>] 不能为空!"}));
  EXPECT_TRUE(WaitFor([&] { return form.ed_UserID.Focused(); }));

  form.ed_UserID.SetText("8888000001");
  form.ed_PassWord.SetText("888888");
  form.ed_Check.SetText("0000");  // never a code: no "0" is drawn
  // Taken before the click, since a failed attempt draws a new code and the old one is of no more
  // use.
  const std::string before = form.CheckImage->Value();
  form.bt_Login.Click();
  EXPECT_NE(form.CheckImage->Value(), before);
  EXPECT_EQ(Host.MessagesOf("Error"), (std::vector<std::string>{"<RED>验证码</C>不正确,请重新输入!"}));
  EXPECT_TRUE(WaitFor([&] { return form.ed_Check.Focused(); }));
  EXPECT_EQ(Connects("Trade"), 0);
  EXPECT_TRUE(form.Visible());
}

TEST_F(LoginWindow, TheModeButtonsAndTheOfflineButton) {
  Tfrm_TradeLogin& form = Shown();
  ClickAt(ScreenPoint(form.btnMode1, 10, 10));
  ASSERT_TRUE(WaitFor([&] { return form.Logic().LoginMode() == 1; }));
  EXPECT_FALSE(form.btnOffline.Visible());
  // Mode 2 brings the offline button back, which the click on it further down relies on, and greys
  // the account field.
  ClickAt(ScreenPoint(form.btnMode2, 10, 10));
  ASSERT_TRUE(WaitFor([&] { return form.Logic().LoginMode() == 2; }));
  EXPECT_FALSE(form.ed_UserID.Enabled());
  ClickAt(ScreenPoint(form.btnOffline, 20, 10));
  ASSERT_TRUE(WaitFor([&] { return Connects("Market") == 1; }));
  EXPECT_EQ(Host.SystemParams.LoginMode, LM_OFFLINE);
  EXPECT_FALSE(form.Visible());
}

TEST_F(LoginWindow, EscUnderLoginFlagClosesTheWindowWithResultOne) {
  // Set before the window is made, which hides the offline and mode buttons on account of it.
  Host.Strings["Login.Flag"] = "1";
  Tfrm_TradeLogin& form = Shown();
  EXPECT_FALSE(form.btnOffline.Visible());
  EXPECT_FALSE(form.btnMode0.Visible());
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !form.Visible(); }));
  EXPECT_EQ(form.ModalResult(), kModalOk);
  EXPECT_TRUE(Context.LoginWindow.ExitRequested());
  EXPECT_TRUE(ProcessEnd.Ended.empty());

  // Without the flag, Esc ends the process.
  Host.Strings.erase("Login.Flag");
  // This destroys the first window, so "form" is dead from here on.
  Tfrm_TradeLogin& again = Shown();
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return ProcessEnd.Ended.size() == 1; }));
  // The probe only records the exit code, so the test goes on, and the window has not hidden
  // itself.
  EXPECT_TRUE(again.Visible());
}

TEST_F(LoginWindow, TheSampleLayoutAndNoLayout) {
  // Without a layout the designed window keeps its size and draws its own background.
  Tfrm_TradeLogin& plain = Make();
  EXPECT_EQ(plain.ClientWidth(), 481);
  EXPECT_EQ(plain.ClientHeight(), 274);
  EXPECT_FALSE(plain.ImgBack.Picture().Empty());
  EXPECT_EQ(plain.lb_Ver.Caption(), "Ver:1.0.20");

  // The layout mixes letter cases, leaves out sizes and names the password field twice, to pin
  // down how each is read.
  Directory.Write("LoginUI.xml",
                  "<Login LoginMode=\"1\" Transparent=\"true\" TransparentColor=\"clLime\">"
                  "<edit ID=\"userid\" Left=\"10\" Top=\"20\"/>"
                  "<Edit ID=\"Password\" Caption=\"一\" Left=\"1\" Top=\"1\" Width=\"50\" Height=\"20\"/>"
                  "<Edit ID=\"Password\" Caption=\"密码：\" Left=\"128\" Top=\"131\" Width=\"177\" Height=\"20\""
                  " CaptionFont=\"宋体,10,bi\" Visible=\"1\"/>"
                  "<CheckBox ID=\"SaveID\" Visible=\"1\"/><CheckBox ID=\"HideID\" Visible=\"true\" Caption=\"隐藏\"/>"
                  "<Label ID=\"Register\" URL=\"example.com/reg\" Visible=\"True\"/>"
                  "<Button ID=\"OffLine\" Visible=\"True\"/><Button ID=\"Mode2\" Click=\"True\"/></Login>");
  Tfrm_TradeLogin& form = Make();
  EXPECT_EQ(form.Logic().LoginMode(), 1);
  EXPECT_TRUE(form.TransparentColor());
  EXPECT_EQ(form.TransparentColorValue(), 0x00FF00);
  EXPECT_EQ(form.ClientWidth(), 481) << "no background picture: the designed size stays";
  // "edit" and "userid" match in spite of their case, and the missing Width and Height count as 0.
  EXPECT_EQ(form.ed_UserID.BoundsRect(), Bounds(10, 20, 0, 0));
  EXPECT_EQ(form.ed_UserID.Caption(), "");
  // Of two elements for the same field the later one wins; "一" is overwritten.
  EXPECT_EQ(form.ed_PassWord.Caption(), "密码：");
  // In "宋体,10,bi" the second part is the size, and the letters of the third stand for bold and
  // italic.
  EXPECT_EQ(form.ed_PassWord.LabelFont()->Style(), fsBold | fsItalic);
  EXPECT_EQ(form.ed_PassWord.LabelFont()->Size(), 10);
  EXPECT_TRUE(form.ed_PassWord.Visible());
  // Visible="1" does not show this box, while "true" shows the next one.
  EXPECT_FALSE(form.cb_SaveID.Visible());
  // The hidden-id box shown by the layout checks and hides the agreement.
  EXPECT_TRUE(form.cb_HideID.Visible());
  EXPECT_TRUE(form.cb_Allow.Checked());
  EXPECT_FALSE(form.cb_Allow.Visible());
  EXPECT_EQ(form.RegisterURL(), "example.com/reg");
  EXPECT_EQ(form.Mode2Click(), "True");
  // The layout asks for this button, but mode 1 hides it all the same.
  EXPECT_FALSE(form.btnOffline.Visible());
}

TEST_F(LoginWindow, ALayoutErrorLeavesAUsableWindow) {
  // The first element is sound and the second has an unknown colour name, so the error strikes
  // halfway through the layout.
  Directory.Write("LoginUI.xml",
                  "<Login><Edit ID=\"UserID\" Left=\"3\" Top=\"4\" Width=\"90\" Height=\"20\"/>"
                  "<Edit ID=\"Password\" FrameColor=\"clOrange\"/></Login>");
  Directory.Write("QuorvelSystem.ini", "[Login]\nSaveTraderID=True\nTraderID=8888000001\n");
  Tfrm_TradeLogin& form = Make();
  // The error reaches the trader as a message; it is not thrown out of the constructor.
  EXPECT_EQ(Host.MessagesOf("Error"), (std::vector<std::string>{"“clOrange”不是有效的颜色"}));
  // What was applied before the error stays.
  EXPECT_EQ(form.ed_UserID.Left(), 3);
  // The steps after the layout ran.
  EXPECT_EQ(form.ed_UserID.Text(), "8888000001");
  EXPECT_EQ(form.cmbWay.ItemCount(), 1);
}

}  // namespace
}  // namespace quorvel
