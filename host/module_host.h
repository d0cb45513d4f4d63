// The host as the module sees it: its registries, named values and data items, displays, directories, parameters,
// services and the four channels.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/host_interfaces.h"
#include "core/interface_module.h"
#include "host/host_object.h"
#include "host/host_services.h"
#include "host/host_settings.h"
#include "host/host_window.h"
#include "host/main_view.h"
#include "host/options.h"
#include "host/tcp_channel.h"
#include "host/trace.h"
#include "platform/message_window.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/screen.h"

namespace quorvel {

class ModuleHost final : public THostObject<IModuleHost> {
 public:
  // `directory` is the program's own; Data, Images and User below it are made when missing.
  ModuleHost(std::filesystem::path directory, HostSettings settings, HostOptions options, Trace& trace);
  ~ModuleHost();

  // The login sequence of the registered login manager. False when none is registered.
  bool RunLoginSequence();
  // Tells the module, once, that the host is closing.
  void SendLogOff();
  // Frees the windows made from registered classes and forgets the classes: both are the module's code, which
  // must go before the module does.
  void ForgetRegisteredForms();
  HostWindow& Window() { return window_; }

  void RegisterModule(TInterfaceModule& module) override;
  void RegisterFormClass(const std::string& name, TFormClass form_class) override;
  TFormClass FindFormClass(const std::string& name) override;
  ITCPService* GetTCPService(const std::string& name) override;
  bool GetData(const std::string& name, TDataInfo& data) override;
  std::string GetString(const std::string& name) override;
  void SetData(const std::string& name, const TDataInfo& data) override;
  void SetString(const std::string& name, const std::string& value) override;
  void ShowMessageBox(const std::string& text) override;
  void ShowErrorMessage(const std::string& text) override;
  void ShowNotice(const std::string& text, int32_t kind) override;
  void ShowWaiting(const std::string& text, int32_t kind) override;
  void CloseWaiting(bool flag) override;
  void ShowLoginInfo(const std::string& text) override;
  void WriteLog(const std::string& text) override;
  std::filesystem::path GetAppPath() override { return directory_ / ""; }
  std::filesystem::path GetUserPath() override { return directory_ / "User" / ""; }
  std::filesystem::path GetImagePath() override { return directory_ / "Images" / ""; }
  std::filesystem::path GetDataPath() override { return directory_ / "Data" / ""; }
  TApplication* GetApplication() override { return &application_; }
  TScreen* GetScreen() override { return &screen_; }
  std::string GetVersion() override { return settings_.Version; }
  bool IsPlainMode() override { return settings_.PlainMode; }
  ISkinColors* GetSkinColors() override { return &skin_; }
  IMessageHub* GetMessageHub() override { return &hub_; }
  IActionListHost* GetActionListHost() override { return &actions_; }
  ICredentialStore* GetCredentialStore() override { return &credentials_; }
  void SetServerTime(const TDateTime& time) override;
  bool IsLoginPacketPreset() override { return false; }
  void SetTradeDate(const std::string& date) override;
  TSystemParams& GetSystemParams() override { return system_params_; }
  void GetRunParams(TRunParams& params) override;
  std::vector<TInterfaceModule*> GetModuleList() override { return modules_; }

 private:
  void AfterPost(uint32_t code);

  std::filesystem::path directory_;
  HostSettings settings_;
  HostOptions options_;
  Trace& trace_;
  TApplication application_;
  TScreen screen_;
  MessageHub hub_;
  SkinColors skin_;
  ActionListHost actions_;
  CredentialStore credentials_;
  HostWindow window_;
  MessageWindow own_window_;
  MainView view_{window_, *actions_.GetActionList()};
  std::vector<std::unique_ptr<TForm>> opened_forms_;
  TSystemParams system_params_;
  std::vector<TInterfaceModule*> modules_;
  std::map<std::string, TFormClass> form_classes_;
  std::map<std::string, std::string> values_;
  std::map<std::string, TDataInfo> data_;
  std::map<std::string, TServerList> server_lists_;
  std::vector<std::unique_ptr<TcpChannel>> channels_;
  bool logged_off_ = false;
};

}  // namespace quorvel
