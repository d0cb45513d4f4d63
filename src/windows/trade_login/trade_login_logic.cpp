#include "windows/trade_login/trade_login_logic.h"

#include <shellapi.h>

#include "base/encoding.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/copy_data.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

constexpr std::string_view kLoginSection = "Login";
constexpr std::string_view kSystemSection = "System";
constexpr std::string_view kAutomaticLine = "自动选择";

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

bool BoolText(const IniFile& file, std::string_view key) {
  return ParseBoolText(file.ReadString(kLoginSection, key)).value_or(false);
}

void OpenWithShell(const std::string& address) {
  ShellExecuteW(nullptr, nullptr, ToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

std::string RegistrationAddress(std::string_view stored) {
  if (stored.empty()) return {};
  if (StartsWithText(stored, "http://") || StartsWithText(stored, "https://")) return std::string(stored);
  return "http://" + std::string(stored);
}

void SetXlsBrowserFlags(bool clear) {
  HKEY extension = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L".xls", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &extension, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  const ScopeExit close_extension([&] { RegCloseKey(extension); });
  wchar_t type_name[256] = {};
  DWORD size = sizeof(type_name) - sizeof(wchar_t);
  DWORD kind = 0;
  if (RegQueryValueExW(extension, nullptr, nullptr, &kind, reinterpret_cast<BYTE*>(type_name), &size) !=
          ERROR_SUCCESS ||
      kind != REG_SZ || type_name[0] == L'\0') {
    return;
  }
  HKEY type = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, type_name, 0, nullptr, 0, KEY_WRITE, nullptr, &type, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  const ScopeExit close_type([&] { RegCloseKey(type); });
  const DWORD flags = clear ? 0 : 0x10000;
  for (const wchar_t* name : {L"EditFlags", L"BrowserFlags"}) {
    RegSetValueExW(type, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flags), sizeof(flags));
  }
}

TTradeLoginLogic::TTradeLoginLogic(TModuleContext& context, ITradeLoginView& view, bool& auto_login_pending)
    : OpenAddress(OpenWithShell),
      ModuleIniPath(GetModuleIniPath()),
      context_(context),
      view_(view),
      auto_login_pending_(auto_login_pending) {}

bool TTradeLoginLogic::LoginFlagSet() const {
  return Host().GetString(std::string(host_value::kLoginFlag)) == "1";
}

void TTradeLoginLogic::BeforeLayout() {
  view_.SetVersionText("Ver:" + Host().GetVersion());
  const int64_t parent = ParseInt64(Host().GetString(std::string(host_value::kParentHandle))).value_or(0);
  parent_handle_ = reinterpret_cast<HWND>(static_cast<intptr_t>(parent));
  in_plugin_ = ParseBoolText(Host().GetString(std::string(host_value::kInPlugin))).value_or(false);
  SetXlsBrowserFlags(false);
}

void TTradeLoginLogic::AfterLayout() {
  const IniFile own(ModuleIniPath);
  view_.SetSaveIDChecked(BoolText(own, "SaveTraderID"));
  view_.SetAllowChecked(BoolText(own, "AgreeProtocol"));
  remembered_trader_id_.clear();
  if (view_.SaveIDChecked()) {
    remembered_trader_id_ = Trim(own.ReadString(kLoginSection, "TraderID"));
    view_.SetFieldText(TLoginField::UserID, remembered_trader_id_);
  }

  const IniFile config(Host().GetAppPath() / "Config.ini");
  view_.SetCheckCodeDigitsOnly(config.ReadBool(kSystemSection, "CheckCodeNumberFlag", false));
  const bool agreement = config.ReadBool(kSystemSection, "DisyAgreementFlag", false) && !Host().IsPlainMode();
  view_.SetAllowVisible(agreement);
  view_.SetProtocolVisible(agreement);

  const TSystemParams& params = Host().GetSystemParams();
  TStringList lines{TranslateWord(params.Dictionary, kAutomaticLine)};
  lines.insert(lines.end(), params.LineNames.begin(), params.LineNames.end());
  int selected = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (SameText(lines[i], params.SelectedLine)) {
      selected = static_cast<int>(i);
      break;
    }
  }
  view_.SetLines(lines, selected);

  if (view_.HideIDVisible()) {
    view_.SetAllowChecked(true);
    view_.SetAllowVisible(false);
    view_.SetProtocolVisible(false);
  }
}

void TTradeLoginLogic::FormShow() {
  view_.NewCheckCode();
  view_.SetFieldText(TLoginField::Password, {});
  const bool has_id = !IsBlankText(view_.FieldText(TLoginField::UserID));
  view_.FocusField(has_id ? TLoginField::Password : TLoginField::UserID);
  context_.LoginWindow.SetExitRequested(false);

  const bool login_flag = LoginFlagSet();
  view_.SetOfflineVisible(view_.OfflineVisible() && !login_flag);
  if (login_flag) view_.SetModeButtonsVisible(false);
  if (login_mode_ == 2 && view_.OfflineVisible()) {
    busy_ = true;
    const ScopeExit done([&] { busy_ = false; });
    Host().GetSystemParams().LoginMode = LM_OFFLINE;
    ShowWaitFor(*context_.MarketChannel);
    context_.MarketChannel->Connect(false);
  }
}

void TTradeLoginLogic::FormActivate() {
  TRunParams params;
  Host().GetRunParams(params);
  std::string id = Trim(params.UserID);
  std::string password = Trim(params.Password);
  if (parent_handle_ != nullptr || in_plugin_) {
    if (ICredentialStore* store = Host().GetCredentialStore()) {
      id = Trim(store->GetUserID());
      password = Trim(store->GetPassword());
    }
  }
  if (!id.empty()) view_.SetFieldText(TLoginField::UserID, id);
  if (auto_login_pending_ && !id.empty() && !password.empty()) {
    const ScopeExit once([&] { auto_login_pending_ = false; });
    view_.SetFieldText(TLoginField::Password, password);
    view_.SetFieldText(TLoginField::CheckCode, view_.CheckCode());
    LoginClick();
  }
}

void TTradeLoginLogic::LoginClick() {
  if (busy_) return;
  if (view_.OfflineModeDown()) {
    OfflineClick();
    return;
  }
  if (!view_.CheckRequiredInputs()) return;
  busy_ = true;
  const ScopeExit done([&] {
    busy_ = false;
    view_.NewCheckCode();
  });
  if (!CheckVerifyCode()) return;
  if (view_.AllowVisible() && !view_.AllowChecked()) {
    if (!view_.ShowAgreement(view_.ProtocolCaption())) return;
    view_.SetAllowChecked(true);
  }
  SaveLoginSettings();
  SaveLineChoice();
  view_.HideWindow();
  Host().GetSystemParams().LoginMode = login_mode_ == 1 ? LM_TRADE_ONLY : LM_NORMAL;
  ShowWaitFor(*context_.TradeChannel);
  context_.TradeChannel->Connect(false);
}

bool TTradeLoginLogic::CheckVerifyCode() {
  if (SameText(view_.FieldText(TLoginField::CheckCode), view_.CheckCode())) return true;
  ShowHostError(Host(), context_.Texts.Text(S_Hint_CheckCode_Error));
  view_.NewCheckCode();
  view_.FocusField(TLoginField::CheckCode);
  view_.SelectCheckText();
  return false;
}

void TTradeLoginLogic::SaveLoginSettings() {
  Host().SetString(std::string(host_value::kTraderID), view_.FieldText(TLoginField::UserID));
  Host().SetString(std::string(host_value::kPassword), view_.FieldText(TLoginField::Password));
  IniFile own(ModuleIniPath);
  own.WriteString(kLoginSection, "SaveTraderID", TrueFalse(view_.SaveIDChecked()));
  own.WriteString(kLoginSection, "AgreeProtocol", TrueFalse(view_.AllowChecked()));
  // A file that cannot take these stops the login: the trader would otherwise be asked again next time.
  own.Save();
  own.WriteString(kLoginSection, "TraderID", view_.SaveIDChecked() ? view_.FieldText(TLoginField::UserID) : "");
  try {
    own.Save();
  } catch (const std::exception&) {
    // The remembered id is a convenience.
  }
}

void TTradeLoginLogic::SaveLineChoice() {
  const std::string line = view_.LineIndex() > 0 ? view_.LineText() : std::string();
  Host().GetSystemParams().SelectedLine = line;
  IniFile config(Host().GetAppPath() / "Config.ini");
  config.WriteString(kSystemSection, "DefaultWay", line);
  config.Save();
}

void TTradeLoginLogic::ShowWaitFor(ITCPService& channel) {
  Host().ShowWaiting(context_.Texts.Format(S_Wait_LoginServer_Hint, {channel.GetSettings().ServerName}), -1);
}

void TTradeLoginLogic::OfflineClick() {
  if (busy_) return;
  busy_ = true;
  const ScopeExit done([&] {
    busy_ = false;
    view_.NewCheckCode();
  });
  SaveLineChoice();
  view_.HideWindow();
  Host().GetSystemParams().LoginMode = LM_OFFLINE;
  ShowWaitFor(*context_.MarketChannel);
  context_.MarketChannel->Connect(false);
}

void TTradeLoginLogic::ModeClick(int tag) {
  login_mode_ = tag;
  if (tag < 0 || tag > 2) return;
  view_.SetOfflineVisible(tag != 1);
  view_.SetFieldsEnabled(tag != 2);
  if (tag == 2 && SameText(view_.OfflineModeClick(), "True")) OfflineClick();
}

void TTradeLoginLogic::ExitClick() {
  context_.LoginWindow.SetExitRequested(true);
  if (parent_handle_ == nullptr && !in_plugin_ && !LoginFlagSet()) {
    context_.ProcessEnd->EndProcess(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ModuleInstance())));
    return;
  }
  if (parent_handle_ != nullptr) SendCopyData(parent_handle_, std::string(kLoginClosedMessage), 0);
  view_.CloseWithResult(kModalOk);
}

void TTradeLoginLogic::UserIDExit() {
  if (Trim(view_.FieldText(TLoginField::UserID)) != remembered_trader_id_) view_.SetAllowChecked(false);
}

void TTradeLoginLogic::HideIDClick() {
  view_.SetUserIDMasked(view_.HideIDChecked());
}

void TTradeLoginLogic::ProtocolClick() {
  view_.SetAllowChecked(view_.ShowAgreement(view_.ProtocolCaption()));
}

void TTradeLoginLogic::RegisterClick() {
  const std::string address = RegistrationAddress(view_.RegisterAddress());
  if (!address.empty()) OpenAddress(address);
}

bool TTradeLoginLogic::IsCodeKey(wchar_t key) {
  return key == 8 || (key >= L'0' && key <= L'9') || (key >= L'A' && key <= L'Z') || (key >= L'a' && key <= L'z');
}

}  // namespace quorvel
