#include "host/module_host.h"

#include <utility>

#include "base/date_time.h"
#include "base/error.h"
#include "base/files.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "formats/packet_types.h"
#include "host/message_form.h"
#include "platform/system_error.h"
#include "toolkit/form.h"

namespace quorvel {
namespace {

// Posted to the host's own window when the module has announced the end of the login sequence: the posted codes are
// handled first, then the host asks for the auction data.
constexpr UINT kLoginDoneSeen = WM_USER + 1;

}  // namespace

ModuleHost::ModuleHost(std::filesystem::path directory, HostSettings settings, HostOptions options, Trace& trace)
    : directory_(std::move(directory)),
      settings_(std::move(settings)),
      options_(std::move(options)),
      trace_(trace),
      hub_(trace, [this](uint32_t code) { AfterPost(code); }),
      skin_(settings_.Colors),
      credentials_(trace),
      window_(FormatText("Quorvel 主程序 %s", {settings_.Version}), options_.Unattended, [this] { SendLogOff(); }),
      own_window_([this](TMessage& message) {
        if (message.Msg == kLoginDoneSeen) hub_.SendCode(HM_JJ_REQUEST, 0, 0);
      }) {
  for (const char* folder : {"Data", "Images", "User"}) EnsureDirectory(directory_ / folder);

  system_params_.MarketFlag = settings_.MarketFlag ? 1 : 0;
  system_params_.AgreementURL = settings_.AgreementURL;
  system_params_.ShowLastLogin = settings_.ShowLastLogin ? 1 : 0;
  system_params_.LineNames = settings_.Lines;
  for (const IniFile::Entry& word : settings_.Words) {
    system_params_.Dictionary.Words.push_back(word.Name + "=" + word.Value);
  }
  for (const IniFile::Entry& line : settings_.Replacements) {
    system_params_.Dictionary.Replacements.push_back(line.Name + "=" + line.Value);
  }
  for (const IniFile::Entry& value : settings_.Values) values_[value.Name] = value.Value;
  values_[std::string(host_value::kHostIdent)] = settings_.Ident;

  for (const HostChannelSettings& server : settings_.Servers) {
    TServerList& list = server_lists_[server.Section];
    for (const HostServer& entry : server.Servers) list.push_back({entry.Name, entry.Host, entry.Url, entry.Port});
    TDataInfo item;
    InitDataInfoPointer(item, &list);
    data_[server.Section] = item;
  }
  for (const char* name : kChannelNames) {
    channels_.push_back(std::make_unique<TcpChannel>(name, settings_.Server(name), trace_,
                                                     [this](const std::string& text) { WriteLog(text); }));
  }
  GetTCPService(std::string(channel_name::kMarket))
      ->Subscribe(view_.RecordTap(), {PT_JJ_WARE, PT_JJ_QUOTE, PT_JJ_STATE, PT_JJ_EXTRA, PT_JJ_WARE_FLAG});
  // The host's own message form, which the module's notices link to.
  RegisterFormClass(host::kMessageFormName, [this] { return host::MakeMessageForm(GetUserPath() / "Host.log"); });
}

ModuleHost::~ModuleHost() = default;

bool ModuleHost::RunLoginSequence() {
  for (TInterfaceModule* module : GetModuleList()) {
    if (auto* manager = module->As<ILoginManager>()) return manager->Execute();
  }
  WriteLog("没有登录管理模块");
  return false;
}

void ModuleHost::SendLogOff() {
  if (std::exchange(logged_off_, true)) return;
  hub_.SendCode(HM_LOGOFF, 0, 0);
}

void ModuleHost::AfterPost(uint32_t code) {
  if (code == HM_LOGIN_DONE) PostMessageW(own_window_.Handle(), kLoginDoneSeen, 0, 0);
}

void ModuleHost::RegisterModule(TInterfaceModule& module) {
  modules_.push_back(&module);
}

void ModuleHost::RegisterFormClass(const std::string& name, TFormClass form_class) {
  form_classes_[UpperCase(name)] = std::move(form_class);
  // A registered window is shown modally, as the host's own dialogs are, so that its buttons with a modal result
  // close it; it is freed as soon as it is closed.
  view_.AddWindow(name, [this, name] {
    const TFormClass make = FindFormClass(name);
    if (!make) return;
    std::unique_ptr<TForm> form = make();
    if (!form) return;
    opened_forms_.push_back(std::move(form));
    // Also when the window fails: the error goes to the view's handler, and the window goes.
    const ScopeExit close([this] { opened_forms_.pop_back(); });
    opened_forms_.back()->ShowModal();
  });
}

void ModuleHost::ForgetRegisteredForms() {
  opened_forms_.clear();
  form_classes_.clear();
}

TFormClass ModuleHost::FindFormClass(const std::string& name) {
  const auto found = form_classes_.find(UpperCase(name));
  return found == form_classes_.end() ? TFormClass{} : found->second;
}

ITCPService* ModuleHost::GetTCPService(const std::string& name) {
  for (const auto& channel : channels_) {
    if (SameText(channel->Name(), name)) return channel.get();
  }
  // The module uses what it asks for without a check, so an unknown name is an error rather than none.
  throw Error(FormatText("主程序没有通道 %s", {name}));
}

bool ModuleHost::GetData(const std::string& name, TDataInfo& data) {
  const auto found = data_.find(name);
  if (found == data_.end()) return false;
  data = found->second;
  data.Name = name;
  return true;
}

std::string ModuleHost::GetString(const std::string& name) {
  const auto found = values_.find(name);
  return found == values_.end() ? std::string() : found->second;
}

void ModuleHost::SetData(const std::string& name, const TDataInfo& data) {
  data_[name] = data;
  view_.SetDataItem(name);
}

void ModuleHost::SetString(const std::string& name, const std::string& value) {
  values_[name] = value;
  trace_.Value(name, value);
  view_.SetValue(name, value);
}

void ModuleHost::ShowMessageBox(const std::string& text) {
  trace_.Message(text);
  window_.ShowMessageBox(text, false);
}

void ModuleHost::ShowErrorMessage(const std::string& text) {
  trace_.Error(text);
  window_.ShowMessageBox(text, true);
}

void ModuleHost::ShowNotice(const std::string& text, int32_t) {
  trace_.Notice(text);
  window_.ShowNoticeBox(text);
}

void ModuleHost::ShowWaiting(const std::string& text, int32_t) {
  trace_.Wait(text);
  window_.SetWaitText(text);
}

void ModuleHost::CloseWaiting(bool) {
  window_.SetWaitText({});
}

void ModuleHost::ShowLoginInfo(const std::string& text) {
  trace_.Message(text);
  window_.ShowMessageBox(text, false);
}

void ModuleHost::WriteLog(const std::string& text) {
  trace_.Log(text);
  const TDateTime now = LocalNow();
  try {
    AppendToFile(GetUserPath() / "Host.log", FormatText("%s %s %s\r\n", {now.DateText(), now.TimeText(), text}));
  } catch (const std::exception& error) {
    WriteDebugText(error.what());
  }
}

void ModuleHost::SetServerTime(const TDateTime& time) {
  trace_.Value("Host.ServerTime", time.DateText() + " " + time.TimeText());
}

void ModuleHost::SetTradeDate(const std::string& date) {
  trace_.Value("Host.TradeDate", date);
}

void ModuleHost::GetRunParams(TRunParams& params) {
  params = {};
  params.UserID = options_.UserId;
  params.Password = options_.Password;
}

}  // namespace quorvel
