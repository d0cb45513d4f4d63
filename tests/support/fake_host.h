// The host that tests run the module against: it keeps everything in memory, records what it is asked in the order
// it was asked, and answers from fields that a test sets. Its channels can deliver packets and states to the
// objects attached to them as a real channel would.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/host_interfaces.h"
#include "core/interface_module.h"
#include "toolkit/application.h"
#include "toolkit/screen.h"

namespace quorvel {

// The three first operations of a host interface: the module never queries or counts the host's objects.
template <typename Interface>
class FakeInterface : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

// What a module object offers a channel, as the channel sees it: "IPacketSize,IHeartbeat" and so on.
std::string ChannelInterfacesOf(TInterfaceModule& module);
// The object's IModuleName, or what it offers a channel when it has no name.
std::string DescribeModule(TInterfaceModule& module);

class FakeChannel final : public FakeInterface<ITCPService> {
 public:
  struct Subscription {
    TInterfaceModule* Module;
    std::vector<uint16_t> PacketTypes;
  };

  // Every call goes to `record`, with the channel's name in front.
  FakeChannel(std::string name, std::function<void(const std::string&)> record)
      : name_(std::move(name)), record_(std::move(record)) {}

  // What the module did.
  std::vector<Subscription> Subscriptions;
  std::vector<TInterfaceModule*> Attached;
  // Copies as they would go on the wire, through every attached BeforeSend; the sender's packet stays as it was.
  std::vector<std::unique_ptr<TSocketPacket>> SentPackets;
  std::vector<std::unique_ptr<TSocketPacket>> Requests;  // copies, as the module handed them over
  std::vector<std::pair<TChannelStatus, std::string>> Statuses;
  std::vector<std::unique_ptr<TSocketPacket>> Dispatched;

  // What the channel answers.
  TChannelSettings Settings;
  std::string LastError;
  bool ConnectResult = true;
  bool Connected = false;
  bool LoggedIn = false;
  bool Enabled = true;
  TDateTime ServerTime;
  uint32_t LoginTick = 0;
  // Answers SendRequest; without one the request succeeds with no answer.
  std::function<bool(const TSocketPacket& request, TSocketPacket* reply)> OnRequest;
  // Runs inside Connect, before it returns.
  std::function<void(bool wait)> OnConnect;

  // As a packet from the server: through every attached filter's AfterReceive, then to the subscribers of its type.
  void Receive(TSocketPacket& packet);
  // A state change, passed to every attached status sink, as the channel itself reports them.
  void ReportStatus(TChannelStatus status, const std::string& text);
  // The attached objects that offer the interface, in the order they were attached.
  template <typename Interface>
  std::vector<Interface*> AttachedAs() {
    std::vector<Interface*> found;
    for (TInterfaceModule* module : Attached) {
      if (Interface* offered = module->As<Interface>()) found.push_back(offered);
    }
    return found;
  }

  void Subscribe(TInterfaceModule& module, const std::vector<uint16_t>& packet_types) override;
  void AttachModule(TInterfaceModule& module) override;
  bool Connect(bool wait) override;
  bool IsConnected() override { return Connected; }
  void Disconnect() override;
  bool IsLoggedIn() override { return LoggedIn; }
  void SetLoggedIn(bool logged_in) override { LoggedIn = logged_in; }
  std::unique_ptr<TSocketPacket> NewPacket(int32_t kind) override;
  void DispatchPacket(TSocketPacket& packet) override;
  bool SendRequest(TSocketPacket& request, TSocketPacket* reply) override;
  void SendPacket(TSocketPacket& packet) override;
  void NotifyStatus(TChannelStatus status, const std::string& text) override;
  std::string GetLastError() override { return LastError; }
  void SetServerTime(const TDateTime& time) override { ServerTime = time; }
  bool IsEnabled() override { return Enabled; }
  void SetEnabled(bool enabled) override { Enabled = enabled; }
  void SetLoginTick(uint32_t tick) override { LoginTick = tick; }
  void BeginLogin(bool flag) override;
  TChannelSettings& GetSettings() override { return Settings; }

 private:
  void Record(const std::string& call);
  // To the subscribers of the packet's type, but not to `publisher`.
  void Deliver(TSocketPacket& packet, TInterfaceModule* publisher);

  std::string name_;
  std::function<void(const std::string&)> record_;
  TInterfaceModule* publishing_ = nullptr;
};

// Delivers codes to registered windows as the host's hub does, and records every code.
class FakeMessageHub final : public FakeInterface<IMessageHub> {
 public:
  struct Code {
    uint32_t Number;
    WPARAM First;
    LPARAM Second;
  };

  std::vector<std::pair<HWND, std::vector<uint32_t>>> Registrations;
  std::vector<Code> Sent;
  std::vector<Code> Posted;

  // The windows registered for the code, in registration order.
  std::vector<HWND> WindowsFor(uint32_t code) const;

  void RegisterWindow(HWND window, const std::vector<uint32_t>& codes) override;
  void SendCode(uint32_t code, WPARAM first, LPARAM second) override;
  void PostCode(uint32_t code, WPARAM first, LPARAM second) override;
};

class FakeSkinColors final : public FakeInterface<ISkinColors> {
 public:
  std::map<std::string, uint32_t> Colors;
  uint32_t GetColor(const std::string& key, uint32_t fallback) override;
};

class FakeActionListHost final : public FakeInterface<IActionListHost> {
 public:
  TActionList* ActionList = nullptr;
  TActionList* GetActionList() override { return ActionList; }
};

class FakeCredentialStore final : public FakeInterface<ICredentialStore> {
 public:
  std::string UserID;
  std::string Password;
  std::string GetUserID() override { return UserID; }
  std::string GetPassword() override { return Password; }
  void SetUserID(const std::string& user_id) override { UserID = user_id; }
  void SetPassword(const std::string& password) override { Password = password; }
};

class FakeHost final : public FakeInterface<IModuleHost> {
 public:
  // What the host showed, by kind: "MessageBox", "Error", "Notice", "Waiting", "CloseWaiting", "LoginInfo".
  struct Shown {
    std::string Kind;
    std::string Text;
  };

  // Every call that the module made, in order, such as "GetTCPService Trade" or "Trade.AttachModule IPacketSize".
  std::vector<std::string> Calls;
  // A call that throws an Error in place of answering, as a failing host does; the call is still recorded.
  std::string FailOn;
  std::vector<Shown> Messages;
  std::vector<std::string> Log;
  std::map<std::string, std::string> Strings;
  std::map<std::string, TDataInfo> Data;
  std::vector<TInterfaceModule*> Modules;
  std::map<std::string, TFormClass> FormClasses;

  std::filesystem::path AppPath;
  std::filesystem::path UserPath;
  std::filesystem::path ImagePath;
  std::filesystem::path DataPath;
  std::string Version = "1.0.0.1";
  bool PlainMode = false;
  bool LoginPacketPreset = false;
  TSystemParams SystemParams;
  TRunParams RunParams;
  TDateTime ServerTime;
  std::string TradeDate;

  FakeMessageHub MessageHub;
  FakeSkinColors SkinColors;
  FakeActionListHost ActionListHost;
  FakeCredentialStore Credentials;
  bool OffersSkinColors = true;
  bool OffersCredentials = true;
  // The host's own application and screen objects; a test may put others in their place.
  TApplication* ApplicationObject = &own_application_;
  TScreen* ScreenObject = &own_screen_;

  // Made on the first use; GetTCPService hands out the same one.
  FakeChannel& Channel(const std::string& name);
  // The texts shown of one kind.
  std::vector<std::string> MessagesOf(std::string_view kind) const;

  void RegisterModule(TInterfaceModule& module) override;
  void RegisterFormClass(const std::string& name, TFormClass form_class) override;
  TFormClass FindFormClass(const std::string& name) override;
  ITCPService* GetTCPService(const std::string& name) override;
  bool GetData(const std::string& name, TDataInfo& data) override;
  std::string GetString(const std::string& name) override;
  void SetData(const std::string& name, const TDataInfo& data) override;
  void SetString(const std::string& name, const std::string& value) override;
  void ShowMessageBox(const std::string& text) override { Show("MessageBox", text); }
  void ShowErrorMessage(const std::string& text) override { Show("Error", text); }
  void ShowNotice(const std::string& text, int32_t) override { Show("Notice", text); }
  void ShowWaiting(const std::string& text, int32_t) override { Show("Waiting", text); }
  void CloseWaiting(bool) override { Show("CloseWaiting", ""); }
  void ShowLoginInfo(const std::string& text) override { Show("LoginInfo", text); }
  void WriteLog(const std::string& text) override { Log.push_back(text); }
  std::filesystem::path GetAppPath() override;
  std::filesystem::path GetUserPath() override { return UserPath; }
  std::filesystem::path GetImagePath() override { return ImagePath; }
  std::filesystem::path GetDataPath() override { return DataPath; }
  TApplication* GetApplication() override;
  TScreen* GetScreen() override;
  std::string GetVersion() override { return Version; }
  bool IsPlainMode() override { return PlainMode; }
  ISkinColors* GetSkinColors() override;
  IMessageHub* GetMessageHub() override;
  IActionListHost* GetActionListHost() override;
  ICredentialStore* GetCredentialStore() override;
  void SetServerTime(const TDateTime& time) override { ServerTime = time; }
  bool IsLoginPacketPreset() override { return LoginPacketPreset; }
  void SetTradeDate(const std::string& date) override { TradeDate = date; }
  TSystemParams& GetSystemParams() override { return SystemParams; }
  void GetRunParams(TRunParams& params) override { params = RunParams; }
  std::vector<TInterfaceModule*> GetModuleList() override { return Modules; }

 private:
  void Record(const std::string& call);
  void Show(std::string kind, const std::string& text) { Messages.push_back({std::move(kind), text}); }

  TApplication own_application_;
  TScreen own_screen_;
  std::map<std::string, std::unique_ptr<FakeChannel>> channels_;
};

}  // namespace quorvel
