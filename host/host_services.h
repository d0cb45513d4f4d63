// The small services that the host hands the module: the message hub, the skin colours, the action list and the
// credential store.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "core/host_interfaces.h"
#include "host/host_object.h"
#include "host/trace.h"
#include "toolkit/actions.h"

namespace quorvel {

class MessageHub final : public THostObject<IMessageHub> {
 public:
  // `after_post` runs for every code posted, once the code is on its way.
  MessageHub(Trace& trace, std::function<void(uint32_t)> after_post)
      : trace_(trace), after_post_(std::move(after_post)) {}

  void RegisterWindow(HWND window, const std::vector<uint32_t>& codes) override;
  void SendCode(uint32_t code, WPARAM first, LPARAM second) override;
  void PostCode(uint32_t code, WPARAM first, LPARAM second) override;

 private:
  Trace& trace_;
  std::function<void(uint32_t)> after_post_;
  std::map<uint32_t, std::vector<HWND>> windows_;
};

class SkinColors final : public THostObject<ISkinColors> {
 public:
  // Keys and colours as in [Colors] of Host.ini.
  explicit SkinColors(const std::vector<IniFile::Entry>& colors);

  uint32_t GetColor(const std::string& key, uint32_t fallback) override;

 private:
  std::vector<std::pair<std::string, uint32_t>> colors_;
};

// The actions that modules add for the host's menu.
class ActionListHost final : public THostObject<IActionListHost> {
 public:
  TActionList* GetActionList() override { return &list_; }

 private:
  TActionList list_{nullptr};
};

// Held in memory only, for as long as the host runs.
class CredentialStore final : public THostObject<ICredentialStore> {
 public:
  explicit CredentialStore(Trace& trace) : trace_(trace) {}

  std::string GetUserID() override { return user_id_; }
  std::string GetPassword() override { return password_; }
  void SetUserID(const std::string& user_id) override;
  void SetPassword(const std::string& password) override;

 private:
  Trace& trace_;
  std::string user_id_;
  std::string password_;
};

}  // namespace quorvel
