// What the whole module shares: the host, its services and channels, the message texts and the settings. The
// start-up fills it once and hands it to the module objects, which keep a reference for the life of the process.
#pragma once

#include "core/host_interfaces.h"
#include "core/login_window.h"
#include "core/message_texts.h"
#include "core/module_settings.h"
#include "core/process_end.h"
#include "core/ware_tables.h"

namespace quorvel {

struct TModuleContext {
  IModuleHost* Host = nullptr;
  ISkinColors* SkinColors = nullptr;  // may be null
  IMessageHub* MessageHub = nullptr;
  IActionListHost* ActionListHost = nullptr;
  ITCPService* TradeChannel = nullptr;
  ITCPService* MarketChannel = nullptr;
  ITCPService* ReportChannel = nullptr;
  ITCPService* WareParamChannel = nullptr;
  TMessageTexts Texts;
  TModuleSettings Settings;
  // The block tables of the data directory, as the last login read them.
  TWareTables WareTables;
  // The one trade login window, and the exit request of its exit button.
  TLoginWindowHolder LoginWindow;
  IProcessEnd* ProcessEnd = &SystemProcessEnd();
  // Set once the module has decided to end the process. The log-off that it sends on the way is answered by the
  // server, and that answer must not start a second ending with another message and exit code.
  bool ProcessEnding = false;
};

// Texts with the caption markup, shown through the host.
void ShowHostMessage(IModuleHost& host, const std::string& text);
void ShowHostError(IModuleHost& host, const std::string& text);
void ShowHostNotice(IModuleHost& host, const std::string& text, int32_t kind);

}  // namespace quorvel
