// The host program's interfaces, as the module calls them. The host and its services exist before the module starts
// and outlive every call it makes, so the module holds plain pointers to them and never releases them. Operations
// that the module never calls are left out; the others stand in their fixed order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "core/module_interfaces.h"

namespace quorvel {

class TApplication;
class TScreen;
class TForm;
class TActionList;
class TInterfaceModule;

// A window class registered by name: it makes a new window with no owner, or throws.
using TFormClass = std::function<std::unique_ptr<TForm>()>;

// A channel of the host to one server.
struct ITCPService : IInterface {
  static constexpr GUID kIid{0xA8416CDF, 0xAD6F, 0x4AB1, {0x9C, 0x84, 0x98, 0x94, 0x1E, 0x73, 0x2B, 0x21}};

  // Packets of these types reach the object's IPacketReceiver or IPacketPublisher after the incoming filter.
  virtual void Subscribe(TInterfaceModule& module, const std::vector<uint16_t>& packet_types) = 0;
  // The channel uses whichever of the channel interfaces the object offers.
  virtual void AttachModule(TInterfaceModule& module) = 0;
  // With `wait`, connects and logs in before it returns; otherwise the outcome arrives through the status sinks.
  virtual bool Connect(bool wait) = 0;
  virtual bool IsConnected() = 0;
  virtual void Disconnect() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual void SetLoggedIn(bool logged_in) = 0;
  // A packet of the host's making, which the caller fills and hands back to the channel.
  virtual std::unique_ptr<TSocketPacket> NewPacket(int32_t kind) = 0;
  // Delivers the packet to this channel's subscribers of its type as if received, before it returns, but not to the
  // publishing object itself.
  virtual void DispatchPacket(TSocketPacket& packet) = 0;
  // Synchronous: the answer is copied into `reply`, or, without one, has reached the subscribers on return.
  virtual bool SendRequest(TSocketPacket& request, TSocketPacket* reply) = 0;
  // Asynchronous; the channel has finished with the packet on return.
  virtual void SendPacket(TSocketPacket& packet) = 0;
  // Passed on to every attached IChannelStatusSink.
  virtual void NotifyStatus(TChannelStatus status, const std::string& text) = 0;
  virtual std::string GetLastError() = 0;
  virtual void SetServerTime(const TDateTime& time) = 0;
  virtual bool IsEnabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetLoginTick(uint32_t tick) = 0;
  virtual void BeginLogin(bool flag) = 0;
  virtual TChannelSettings& GetSettings() = 0;
};

// Delivers host message codes to the windows registered for them.
struct IMessageHub : IInterface {
  virtual void RegisterWindow(HWND window, const std::vector<uint32_t>& codes) = 0;
  // Delivered before the call returns.
  virtual void SendCode(uint32_t code, WPARAM first, LPARAM second) = 0;
  virtual void PostCode(uint32_t code, WPARAM first, LPARAM second) = 0;
};

struct ISkinColors : IInterface {
  // Colours are $00BBGGRR.
  virtual uint32_t GetColor(const std::string& key, uint32_t fallback) = 0;
};

struct IActionListHost : IInterface {
  virtual TActionList* GetActionList() = 0;
};

// The trader's stored credentials.
struct ICredentialStore : IInterface {
  virtual std::string GetUserID() = 0;
  virtual std::string GetPassword() = 0;
  virtual void SetUserID(const std::string& user_id) = 0;
  virtual void SetPassword(const std::string& password) = 0;
};

// The host, as InitQuorvel is handed it. Texts are GBK, markup texts carry the caption tags, and directories are
// whole paths.
struct IModuleHost : IInterface {
  // The host lists the objects in GetModuleList in the order they were registered.
  virtual void RegisterModule(TInterfaceModule& module) = 0;
  virtual void RegisterFormClass(const std::string& name, TFormClass form_class) = 0;
  // Empty when no class is registered under the name.
  virtual TFormClass FindFormClass(const std::string& name) = 0;
  // The same channel for the life of the process.
  virtual ITCPService* GetTCPService(const std::string& name) = 0;
  // True when the item exists; its pointer kind is then set.
  virtual bool GetData(const std::string& name, TDataInfo& data) = 0;
  // Empty for a name that holds no value.
  virtual std::string GetString(const std::string& name) = 0;
  // The host keeps the pointer; the record stays the publisher's.
  virtual void SetData(const std::string& name, const TDataInfo& data) = 0;
  virtual void SetString(const std::string& name, const std::string& value) = 0;
  // Returns after the user has closed it.
  virtual void ShowMessageBox(const std::string& text) = 0;
  virtual void ShowErrorMessage(const std::string& text) = 0;
  virtual void ShowNotice(const std::string& text, int32_t kind) = 0;
  // Stays visible until CloseWaiting.
  virtual void ShowWaiting(const std::string& text, int32_t kind) = 0;
  virtual void CloseWaiting(bool flag) = 0;
  virtual void ShowLoginInfo(const std::string& text) = 0;
  virtual void WriteLog(const std::string& text) = 0;
  virtual std::filesystem::path GetAppPath() = 0;
  virtual std::filesystem::path GetUserPath() = 0;
  virtual std::filesystem::path GetImagePath() = 0;
  virtual std::filesystem::path GetDataPath() = 0;
  virtual TApplication* GetApplication() = 0;
  virtual TScreen* GetScreen() = 0;
  virtual std::string GetVersion() = 0;
  // True: pop-up titles are blank and the agreement box stays hidden.
  virtual bool IsPlainMode() = 0;
  // Null when the host has no skin.
  virtual ISkinColors* GetSkinColors() = 0;
  virtual IMessageHub* GetMessageHub() = 0;
  virtual IActionListHost* GetActionListHost() = 0;
  // Null when the host keeps no credentials.
  virtual ICredentialStore* GetCredentialStore() = 0;
  virtual void SetServerTime(const TDateTime& time) = 0;
  // True: the trade login and log-off packets stay as the channel made them.
  virtual bool IsLoginPacketPreset() = 0;
  // Eight digits: year, month, day.
  virtual void SetTradeDate(const std::string& date) = 0;
  // The same record for the life of the process, written in place.
  virtual TSystemParams& GetSystemParams() = 0;
  virtual void GetRunParams(TRunParams& params) = 0;
  virtual std::vector<TInterfaceModule*> GetModuleList() = 0;
};

}  // namespace quorvel
