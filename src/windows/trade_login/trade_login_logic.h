// What the trade login window does, apart from how it looks: the steps of its buttons and keys, the checks before a
// login, the values it publishes and stores, the modes, the exit and the automatic login. The window gives it its
// controls through a small view.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/module_context.h"
#include "platform/win32.h"

namespace quorvel {

enum class TLoginField : uint8_t { UserID, Password, CheckCode };

// The controls of the window, as the steps read and change them.
class ITradeLoginView {
 public:
  virtual ~ITradeLoginView() = default;

  virtual std::string FieldText(TLoginField field) const = 0;
  virtual void SetFieldText(TLoginField field, const std::string& text) = 0;
  virtual void FocusField(TLoginField field) = 0;
  virtual void SelectCheckText() = 0;
  virtual void SetFieldsEnabled(bool enabled) = 0;
  // The required-input check over the window; false after it told the trader what is missing.
  virtual bool CheckRequiredInputs() = 0;
  virtual void SetUserIDMasked(bool masked) = 0;
  virtual void SetVersionText(const std::string& text) = 0;

  // The check-code picture.
  virtual std::string CheckCode() const = 0;
  virtual void NewCheckCode() = 0;
  virtual void SetCheckCodeDigitsOnly(bool digits_only) = 0;

  // The check boxes: "保存账号", "同意" with its agreement link, "隐藏账号".
  virtual bool SaveIDChecked() const = 0;
  virtual void SetSaveIDChecked(bool checked) = 0;
  virtual bool AllowChecked() const = 0;
  virtual void SetAllowChecked(bool checked) = 0;
  virtual bool AllowVisible() const = 0;
  virtual void SetAllowVisible(bool visible) = 0;
  virtual void SetProtocolVisible(bool visible) = 0;
  virtual std::string ProtocolCaption() const = 0;
  virtual bool HideIDVisible() const = 0;
  virtual bool HideIDChecked() const = 0;

  virtual bool OfflineVisible() const = 0;
  virtual void SetOfflineVisible(bool visible) = 0;
  virtual void SetModeButtonsVisible(bool visible) = 0;
  // The third mode button is visible and down.
  virtual bool OfflineModeDown() const = 0;
  // What the layout file stored in the third mode button ("Click") and in the registration link ("URL").
  virtual std::string OfflineModeClick() const = 0;
  virtual std::string RegisterAddress() const = 0;

  // The line list: its items replace all, then one is selected.
  virtual void SetLines(const TStringList& items, int selected) = 0;
  virtual int LineIndex() const = 0;
  virtual std::string LineText() const = 0;

  virtual void HideWindow() = 0;
  // Closes the window and ends its modal loop with the result.
  virtual void CloseWithResult(int32_t result) = 0;

  // The windows that the buttons open.
  virtual bool ShowAgreement(const std::string& caption) = 0;
  virtual void ShowSoftKeyboard() = 0;
  virtual void ShowSpeedTest() = 0;
};

// The window's state and the module-wide values it shares with the login steps.
class TTradeLoginLogic {
 public:
  // `auto_login_pending` lives for the process: one automatic login at most.
  TTradeLoginLogic(TModuleContext& context, ITradeLoginView& view, bool& auto_login_pending);

  // How the registration address is opened; the shell's default action unless a test replaces it.
  std::function<void(const std::string& address)> OpenAddress;
  // The module's own settings file, section "Login"; the library's name with ".ini" unless a test replaces it.
  std::filesystem::path ModuleIniPath;

  // Creation steps 1 to 3, then 6 to 9; the window loads its layout in between, through `SetLoginMode`.
  void BeforeLayout();
  void AfterLayout();

  void FormShow();
  void FormActivate();
  void LoginClick();
  void OfflineClick();
  void ModeClick(int tag);
  void ExitClick();
  void UserIDExit();
  void HideIDClick();
  void PasswordButtonClick() { view_.ShowSoftKeyboard(); }
  void ProtocolClick();
  void RegisterClick();
  void SpeedClick() { view_.ShowSpeedTest(); }
  // Whether the key is one that the trader id and the check code take: backspace, digits and Latin letters.
  static bool IsCodeKey(wchar_t key);

  int LoginMode() const { return login_mode_; }
  void SetLoginMode(int mode) { login_mode_ = mode; }
  bool Busy() const { return busy_; }
  HWND ParentHandle() const { return parent_handle_; }
  bool InPlugin() const { return in_plugin_; }
  const std::string& RememberedTraderID() const { return remembered_trader_id_; }

 private:
  IModuleHost& Host() const { return *context_.Host; }
  bool LoginFlagSet() const;
  bool CheckVerifyCode();
  void SaveLoginSettings();
  void SaveLineChoice();
  void ShowWaitFor(ITCPService& channel);

  TModuleContext& context_;
  ITradeLoginView& view_;
  bool& auto_login_pending_;
  bool busy_ = false;
  std::string remembered_trader_id_;
  HWND parent_handle_ = nullptr;
  bool in_plugin_ = false;
  int login_mode_ = 0;
};

// The address that the registration link opens: as it stands when it begins with "http://" or "https://" in any
// letter case, else with "http://" in front; nothing for an empty one.
std::string RegistrationAddress(std::string_view stored);

// The message that a parent program receives when the trader leaves the login window.
inline constexpr std::string_view kLoginClosedMessage = "<Trader><Order action = \"VantorClosed\"/></Trader>";

// Marks ".xls" files to open in the browser, or clears the marks; registry failures are ignored.
void SetXlsBrowserFlags(bool clear);

}  // namespace quorvel
