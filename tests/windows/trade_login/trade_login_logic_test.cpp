#include <gtest/gtest.h>

#include <map>

#include "base/ini_file.h"
#include "login_fixture.h"
#include "platform/this_module.h"
#include "support/fake_host.h"
#include "support/portable/temp_dir.h"
#include "windows/trade_login/trade_login_logic.h"

namespace quorvel {
namespace {

// The window's controls as plain values, and a record of what the steps did to them.
class TViewProbe final : public ITradeLoginView {
 public:
  std::map<TLoginField, std::string> Texts;
  std::vector<std::string> Calls;
  std::optional<TLoginField> Focused;
  bool FieldsEnabled = true;
  bool RequiredOk = true;
  bool Masked = false;
  std::string Version;
  std::string Code = "aB3x";
  int CodesDrawn = 0;
  bool DigitsOnly = false;
  bool SaveID = false, Allow = false, AllowShown = true, ProtocolShown = true;
  bool HideIDShown = false, HideID = false;
  bool OfflineShown = true, ModeButtonsShown = true, ModeDown = false;
  std::string ModeClick, Address;
  TStringList Lines;
  int Line = -1;
  bool Hidden = false;
  std::optional<int32_t> Result;
  bool Agrees = true;
  int AgreementsShown = 0;
  std::function<void()> DuringAgreement;

  std::string FieldText(TLoginField field) const override {
    auto found = Texts.find(field);
    return found == Texts.end() ? "" : found->second;
  }
  void SetFieldText(TLoginField field, const std::string& text) override { Texts[field] = text; }
  void FocusField(TLoginField field) override { Focused = field; }
  void SelectCheckText() override { Calls.push_back("select check"); }
  void SetFieldsEnabled(bool enabled) override { FieldsEnabled = enabled; }
  bool CheckRequiredInputs() override { return RequiredOk; }
  void SetUserIDMasked(bool masked) override { Masked = masked; }
  void SetVersionText(const std::string& text) override { Version = text; }
  std::string CheckCode() const override { return Code; }
  void NewCheckCode() override {
    ++CodesDrawn;
    Code = "Q" + std::to_string(CodesDrawn);
  }
  void SetCheckCodeDigitsOnly(bool digits_only) override { DigitsOnly = digits_only; }
  bool SaveIDChecked() const override { return SaveID; }
  void SetSaveIDChecked(bool checked) override { SaveID = checked; }
  bool AllowChecked() const override { return Allow; }
  void SetAllowChecked(bool checked) override { Allow = checked; }
  bool AllowVisible() const override { return AllowShown; }
  void SetAllowVisible(bool visible) override { AllowShown = visible; }
  void SetProtocolVisible(bool visible) override { ProtocolShown = visible; }
  std::string ProtocolCaption() const override { return "入市协议"; }
  bool HideIDVisible() const override { return HideIDShown; }
  bool HideIDChecked() const override { return HideID; }
  bool OfflineVisible() const override { return OfflineShown; }
  void SetOfflineVisible(bool visible) override { OfflineShown = visible; }
  void SetModeButtonsVisible(bool visible) override { ModeButtonsShown = visible; }
  bool OfflineModeDown() const override { return ModeDown; }
  std::string OfflineModeClick() const override { return ModeClick; }
  std::string RegisterAddress() const override { return Address; }
  void SetLines(const TStringList& items, int selected) override {
    Lines = items;
    Line = selected;
  }
  int LineIndex() const override { return Line; }
  std::string LineText() const override { return Line >= 0 ? Lines[Line] : ""; }
  void HideWindow() override { Hidden = true; }
  void CloseWithResult(int32_t result) override { Result = result; }
  bool ShowAgreement(const std::string& caption) override {
    ++AgreementsShown;
    Calls.push_back("agreement " + caption);
    if (DuringAgreement) DuringAgreement();
    return Agrees;
  }
  void ShowSoftKeyboard() override { Calls.push_back("keyboard"); }
  void ShowSpeedTest() override { Calls.push_back("speed"); }
};

struct TLoginFixture : ::testing::Test, TLoginContext {
  TViewProbe View;
  std::vector<std::string> Opened;
  std::optional<TTradeLoginLogic> Logic;

  // The window's creation, with what the layout file would have set in between.
  TTradeLoginLogic& Create(int login_mode = 0) {
    Logic.emplace(Context, View, AutoLoginPending);
    Logic->ModuleIniPath = Directory / "QuorvelSystem.ini";
    Logic->OpenAddress = [this](const std::string& address) { Opened.push_back(address); };
    Logic->BeforeLayout();
    Logic->SetLoginMode(login_mode);
    Logic->AfterLayout();
    return *Logic;
  }

  void Type(const std::string& id, const std::string& password, const std::string& code) {
    View.Texts[TLoginField::UserID] = id;
    View.Texts[TLoginField::Password] = password;
    View.Texts[TLoginField::CheckCode] = code;
  }
};

TEST_F(TLoginFixture, CreationReadsSavedSettingsLinesAndTheHostsValues) {
  Directory.Write("QuorvelSystem.ini", "[Login]\nSaveTraderID=true\nAgreeProtocol=1\nTraderID=  8888000001 \n");
  Directory.Write("Config.ini", "[System]\nCheckCodeNumberFlag=1\nDisyAgreementFlag=True\n");
  Host.Strings["ParentHandle"] = "4660";
  Host.Strings["SetInPluginFlag"] = "yes";
  Host.SystemParams.LineNames = {"电信", "联通"};
  Host.SystemParams.SelectedLine = "联通";
  Host.SystemParams.Dictionary.Words = {"自动选择=Auto"};
  TTradeLoginLogic& logic = Create();

  EXPECT_EQ(View.Version, "Ver:1.0.20");
  EXPECT_EQ(logic.ParentHandle(), reinterpret_cast<HWND>(4660));
  EXPECT_FALSE(logic.InPlugin());
  EXPECT_TRUE(View.SaveID);
  EXPECT_TRUE(View.Allow);
  EXPECT_EQ(logic.RememberedTraderID(), "8888000001");
  EXPECT_EQ(View.Texts[TLoginField::UserID], "8888000001");
  EXPECT_TRUE(View.DigitsOnly);
  // The word "True" is not a number, so the agreement flag keeps its default.
  EXPECT_FALSE(View.AllowShown);
  EXPECT_FALSE(View.ProtocolShown);
  EXPECT_EQ(View.Lines, (TStringList{"Auto", "电信", "联通"}));
  EXPECT_EQ(View.Line, 2);
}

TEST_F(TLoginFixture, AGoneLineSelectsTheAutomaticOneAndAHiddenIdSkipsTheAgreement) {
  Directory.Write("Config.ini", "[System]\nDisyAgreementFlag=1\n");
  Host.SystemParams.LineNames = {"电信"};
  Host.SystemParams.SelectedLine = "移动";
  View.HideIDShown = true;
  Create();
  EXPECT_EQ(View.Lines, (TStringList{"自动选择", "电信"}));
  EXPECT_EQ(View.Line, 0);
  EXPECT_TRUE(View.Allow);
  EXPECT_FALSE(View.AllowShown);
  EXPECT_FALSE(View.ProtocolShown);
}

TEST_F(TLoginFixture, ShowingDrawsACodeEmptiesThePasswordAndFocusesTheFirstEmptyField) {
  Create();
  View.Texts[TLoginField::Password] = "secret";
  Context.LoginWindow.SetExitRequested(true);
  Logic->FormShow();
  EXPECT_EQ(View.CodesDrawn, 1);
  EXPECT_EQ(View.Texts[TLoginField::Password], "");
  EXPECT_EQ(View.Focused, TLoginField::UserID);
  EXPECT_FALSE(Context.LoginWindow.ExitRequested());

  View.Texts[TLoginField::UserID] = "8888000001";
  Host.Strings["Login.Flag"] = "1";
  Logic->FormShow();
  EXPECT_EQ(View.Focused, TLoginField::Password);
  EXPECT_FALSE(View.OfflineShown);
  EXPECT_FALSE(View.ModeButtonsShown);
}

TEST_F(TLoginFixture, AGoodLoginPublishesStoresHidesWaitsAndConnects) {
  Host.SystemParams.LineNames = {"电信"};
  Create();
  View.SaveID = true;
  View.AllowShown = false;
  View.Line = 1;
  Type("8888000001", "888888", "AB3X");
  View.Code = "ab3x";
  Logic->LoginClick();

  EXPECT_EQ(Host.Strings["Trade.TraderID"], "8888000001");
  EXPECT_EQ(Host.Strings["Trade.Password"], "888888");
  const IniFile own(Directory / "QuorvelSystem.ini");
  EXPECT_EQ(own.ReadString("Login", "SaveTraderID"), "True");
  EXPECT_EQ(own.ReadString("Login", "AgreeProtocol"), "False");
  EXPECT_EQ(own.ReadString("Login", "TraderID"), "8888000001");
  EXPECT_EQ(IniFile(Directory / "Config.ini").ReadString("System", "DefaultWay"), "电信");
  EXPECT_EQ(Host.SystemParams.SelectedLine, "电信");
  EXPECT_TRUE(View.Hidden);
  EXPECT_EQ(Host.SystemParams.LoginMode, LM_NORMAL);
  EXPECT_EQ(Host.MessagesOf("Waiting"), (std::vector<std::string>{"正在登录<GREEN>交易服务器</C>,请稍候..."}));
  EXPECT_EQ(Connects("Trade"), 1);
  EXPECT_FALSE(Logic->Busy());
  EXPECT_EQ(View.CodesDrawn, 1);
}

TEST_F(TLoginFixture, WhatStopsALoginBeforeItStarts) {
  Create();
  View.AllowShown = true;
  Type("8888000001", "888888", "zzzz");
  View.RequiredOk = false;
  Logic->LoginClick();
  EXPECT_EQ(View.CodesDrawn, 0) << "a missing field draws no code";

  View.RequiredOk = true;
  Logic->LoginClick();
  EXPECT_EQ(Host.MessagesOf("Error"), (std::vector<std::string>{"<RED>验证码</C>不正确,请重新输入!"}));
  EXPECT_EQ(View.Focused, TLoginField::CheckCode);
  EXPECT_EQ(View.Calls, (std::vector<std::string>{"select check"}));
  EXPECT_EQ(View.CodesDrawn, 2);

  View.Texts[TLoginField::CheckCode] = View.Code;
  View.Agrees = false;
  Logic->LoginClick();
  EXPECT_EQ(View.AgreementsShown, 1);
  EXPECT_FALSE(View.Allow);
  EXPECT_EQ(Connects("Trade"), 0);
  EXPECT_FALSE(View.Hidden);
  EXPECT_TRUE(Host.Strings.find("Trade.Password") == Host.Strings.end());
  EXPECT_FALSE(Logic->Busy());
}

TEST_F(TLoginFixture, TheAgreementAcceptedChecksTheBoxAndAStoreThatFailsStopsTheLogin) {
  Create();
  View.AllowShown = true;
  Type("8888000001", "888888", View.Code);
  // A directory in the place of the file: it cannot be written.
  std::filesystem::create_directory(Directory / "QuorvelSystem.ini");
  EXPECT_THROW(Logic->LoginClick(), std::exception);
  EXPECT_TRUE(View.Allow);
  EXPECT_EQ(Host.Strings["Trade.TraderID"], "8888000001");
  EXPECT_EQ(Connects("Trade"), 0);
  EXPECT_FALSE(Logic->Busy());
}

TEST_F(TLoginFixture, TradeOnlyAndTheOfflinePaths) {
  Create();
  View.AllowShown = false;
  Logic->ModeClick(1);
  EXPECT_FALSE(View.OfflineShown);
  Type("8888000001", "888888", View.Code);
  Logic->LoginClick();
  EXPECT_EQ(Host.SystemParams.LoginMode, LM_TRADE_ONLY);

  // The third mode disables the fields, and the login button then starts the offline login unchecked.
  View.Hidden = false;
  Logic->ModeClick(2);
  EXPECT_TRUE(View.OfflineShown);
  EXPECT_FALSE(View.FieldsEnabled);
  View.ModeDown = true;
  View.RequiredOk = false;
  Logic->LoginClick();
  EXPECT_TRUE(View.Hidden);
  EXPECT_EQ(Host.SystemParams.LoginMode, LM_OFFLINE);
  EXPECT_EQ(Host.MessagesOf("Waiting").back(), "正在登录<GREEN>行情服务器</C>,请稍候...");
  EXPECT_EQ(Connects("Market"), 1);

  // A mode button with the layout's "Click" starts it at once; tags outside 0 to 2 change only the mode.
  View.ModeClick = "true";
  Logic->ModeClick(2);
  EXPECT_EQ(Connects("Market"), 2);
  Logic->ModeClick(7);
  EXPECT_EQ(Logic->LoginMode(), 7);
  EXPECT_FALSE(View.FieldsEnabled);
}

TEST_F(TLoginFixture, TheLayoutsOfflineModeStartsOnShowWithoutHiding) {
  Create(2);
  Logic->FormShow();
  EXPECT_EQ(Connects("Market"), 1);
  EXPECT_EQ(Host.SystemParams.LoginMode, LM_OFFLINE);
  EXPECT_FALSE(View.Hidden);
  EXPECT_FALSE(Logic->Busy());

  View.OfflineShown = false;
  Logic->FormShow();
  EXPECT_EQ(Connects("Market"), 1);
}

TEST_F(TLoginFixture, TheAutomaticLoginRunsOnceAndANestedActivationStartsNothing) {
  Create();
  View.AllowShown = true;
  Host.RunParams.UserID = " 8888000001 ";
  Host.RunParams.Password = "888888 ";
  View.DuringAgreement = [this] { Logic->FormActivate(); };
  Logic->FormActivate();
  EXPECT_EQ(Host.Strings["Trade.Password"], "888888");
  EXPECT_EQ(View.AgreementsShown, 1);
  EXPECT_EQ(Connects("Trade"), 1);
  EXPECT_FALSE(AutoLoginPending);

  // A later window of the same process fills in the id only.
  View.Texts.clear();
  Logic->FormActivate();
  EXPECT_EQ(View.Texts[TLoginField::UserID], "8888000001");
  EXPECT_EQ(View.Texts[TLoginField::Password], "");
  EXPECT_EQ(Connects("Trade"), 1);
}

TEST_F(TLoginFixture, AnIdAloneIsFilledInAndAnEmbeddedModuleTakesTheCredentialStore) {
  Host.RunParams.UserID = "8888000001";
  Create();
  Logic->FormActivate();
  EXPECT_EQ(View.Texts[TLoginField::UserID], "8888000001");
  EXPECT_TRUE(AutoLoginPending);

  Host.Strings["SetInPluginFlag"] = "1";
  Host.Credentials.UserID = "8888000002";
  Host.Credentials.Password = "x";
  View.AllowShown = false;
  Create();
  Logic->FormActivate();
  EXPECT_EQ(Host.Strings["Trade.TraderID"], "8888000002");
  EXPECT_FALSE(AutoLoginPending);
}

// Where the exit button goes: the end of the process, or a message to the parent and a closed window.
struct TCopyDataReceiver {
  static inline std::vector<std::string> Received;
  static inline std::vector<ULONG_PTR> Identifiers;
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      Received.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
      Identifiers.push_back(data->dwData);
      return 1;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }
  HWND Make() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = ModuleInstance();
    window_class.lpszClassName = L"LoginParentProbe";
    RegisterClassW(&window_class);
    return CreateWindowW(L"LoginParentProbe", L"", 0, 0, 0, 10, 10, nullptr, nullptr, ModuleInstance(), nullptr);
  }
};

TEST_F(TLoginFixture, TheThreeWaysOfTheExitButton) {
  Create();
  Logic->ExitClick();
  EXPECT_EQ(ProcessEnd.Ended,
            (std::vector<uint32_t>{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ModuleInstance()))}));
  EXPECT_TRUE(Context.LoginWindow.ExitRequested());
  EXPECT_FALSE(View.Result);

  Host.Strings["Login.Flag"] = "1";
  Create();
  Logic->ExitClick();
  EXPECT_EQ(View.Result, kModalOk);
  EXPECT_TRUE(TCopyDataReceiver::Received.empty());

  TCopyDataReceiver receiver;
  const HWND parent = receiver.Make();
  Host.Strings.erase("Login.Flag");
  Host.Strings["ParentHandle"] = std::to_string(reinterpret_cast<uintptr_t>(parent));
  View.Result.reset();
  Create();
  Logic->ExitClick();
  DestroyWindow(parent);
  EXPECT_EQ(ProcessEnd.Ended.size(), 1u);
  EXPECT_EQ(View.Result, kModalOk);
  ASSERT_EQ(TCopyDataReceiver::Received.size(), 1u);
  EXPECT_EQ(TCopyDataReceiver::Identifiers[0], 0x4F000012u);
  EXPECT_EQ(TCopyDataReceiver::Received[0], std::string("<Trader><Order action = \"VantorClosed\"/></Trader>\0", 50));
}

TEST_F(TLoginFixture, SmallHandlers) {
  Directory.Write("QuorvelSystem.ini", "[Login]\nSaveTraderID=True\nAgreeProtocol=True\nTraderID=8888000001\n");
  Create();
  View.Texts[TLoginField::UserID] = " 8888000001 ";
  Logic->UserIDExit();
  EXPECT_TRUE(View.Allow);
  View.Texts[TLoginField::UserID] = "8888000002";
  Logic->UserIDExit();
  EXPECT_FALSE(View.Allow);

  View.HideID = true;
  Logic->HideIDClick();
  EXPECT_TRUE(View.Masked);
  Logic->ProtocolClick();
  EXPECT_TRUE(View.Allow);
  Logic->PasswordButtonClick();
  Logic->SpeedClick();
  EXPECT_EQ(View.Calls, (std::vector<std::string>{"agreement 入市协议", "keyboard", "speed"}));

  for (const char* address : {"", "www.example.com", "https://example.com/reg", "HTTP://example.com"}) {
    View.Address = address;
    Logic->RegisterClick();
  }
  EXPECT_EQ(Opened,
            (std::vector<std::string>{"http://www.example.com", "https://example.com/reg", "HTTP://example.com"}));
  EXPECT_EQ(RegistrationAddress("calc.exe http://x"), "http://calc.exe http://x");

  for (wchar_t key : {L'\b', L'0', L'9', L'a', L'Z'}) EXPECT_TRUE(TTradeLoginLogic::IsCodeKey(key)) << int(key);
  for (wchar_t key : {L' ', L'-', L'\r', L'中', L'\x7f'}) EXPECT_FALSE(TTradeLoginLogic::IsCodeKey(key)) << int(key);
}

}  // namespace
}  // namespace quorvel
