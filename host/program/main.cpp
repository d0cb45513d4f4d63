// QuorvelHost.exe: loads the module beside it, runs the login sequence and then the message loop until the window is
// closed. With --trace it records what the module does, for the system tests.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/error.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "host/host_settings.h"
#include "host/inspection.h"
#include "host/module_host.h"
#include "host/module_library.h"
#include "host/options.h"
#include "host/trace.h"
#include "platform/message_window.h"
#include "platform/system_error.h"
#include "platform/this_module.h"
#include "platform/unique_handle.h"
#include "platform/win32.h"

#include <shellapi.h>

namespace quorvel {
namespace {

enum ExitCode : int { kDone = 0, kFailed = 1, kWrongOption = 2, kNoSettings = 3, kNoModule = 4 };

Trace* current_trace = nullptr;
ModuleHost* closing_host = nullptr;

void FreeArgumentList(LPWSTR* list) {
  LocalFree(list);
}

std::vector<std::wstring> Arguments() {
  int count = 0;
  const UniqueHandle<LPWSTR*, FreeArgumentList> list(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::wstring> arguments;
  for (int i = 1; list && i < count; ++i) arguments.emplace_back(list.Get()[i]);
  return arguments;
}

// Start-up failures go to the error output, the trace and, unless unattended, a message box.
int Fail(ExitCode code, std::string_view text, bool unattended) {
  const std::string plain = PlainText(text);
  std::fputs((ToUtf8(plain) + "\n").c_str(), stderr);
  std::fflush(stderr);
  if (current_trace) current_trace->Error(text);
  if (!unattended) MessageBoxW(nullptr, ToWide(plain).c_str(), L"QuorvelHost", MB_OK | MB_ICONERROR);
  return code;
}

void ReportUnexpected(const std::exception& error) {
  if (current_trace) current_trace->Error(error.what());
  WriteDebugText(error.what());
}

// Runs from whatever message loop is turning, a modal window's included, and ends the process there.
void CALLBACK ExitWhenDue(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // As for a close: the log-off goes out, and nobody waits for its answer.
  PostQuitMessage(0);
  try {
    if (closing_host) closing_host->SendLogOff();
  } catch (...) {
    ReportCurrentException();
  }
  TerminateProcess(GetCurrentProcess(), kDone);
}

int Run() {
  const std::vector<std::wstring> arguments = Arguments();
  const bool unattended = AsksUnattended(arguments);
  HostOptions options;
  try {
    options = ParseOptions(arguments);
  } catch (const Error& error) {
    return Fail(kWrongOption, error.what(), unattended);
  }

  std::optional<Trace> trace;
  try {
    if (!options.TracePath.empty()) trace.emplace(options.TracePath);
  } catch (const Error& error) {
    return Fail(kWrongOption, error.what(), unattended);
  }
  if (!trace) trace.emplace();
  current_trace = &*trace;
  SetExceptionReporter(ReportUnexpected);

  const std::filesystem::path directory = GetProgramFilePath().parent_path();
  std::optional<HostSettings> settings;
  try {
    settings = ReadHostSettings(directory / "Host.ini");
  } catch (const Error& error) {
    return Fail(kNoSettings, error.what(), unattended);
  }
  std::optional<ModuleLibrary> library;
  try {
    library.emplace(directory / "QuorvelSystem.dll");
  } catch (const Error& error) {
    return Fail(kNoModule, error.what(), unattended);
  }

  try {
    const WinsockSession winsock;
    ModuleHost host(directory, std::move(*settings), options, *trace);
    closing_host = &host;
    const ScopeExit forget_host([] { closing_host = nullptr; });
    if (options.ExitAfterMs) SetTimer(nullptr, 0, *options.ExitAfterMs, ExitWhenDue);
    std::optional<Inspection> inspection;
    if (!options.InspectPath.empty()) inspection.emplace(options.InspectPath, *trace);
    // Shown from the start: it holds the wait texts of the login sequence.
    host.Window().Show();
    host.WriteLog(FormatText("模块接口版本 %s", {library->InterfaceVersion()}));
    library->Init(host);
    try {
      host.RunLoginSequence();
    } catch (const std::exception& error) {
      // The host stays up: the trader can still close it.
      host.ShowErrorMessage(error.what());
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The loop took the quit request, which whatever the log-off waits for must see: it goes out unanswered.
    PostQuitMessage(0);
    host.SendLogOff();
    host.ForgetRegisteredForms();
    // The module goes before the host, which so outlives every call the module makes, its clean-up included.
    library.reset();
    return kDone;
  } catch (const std::exception& error) {
    return Fail(kFailed, error.what(), unattended);
  }
}

}  // namespace
}  // namespace quorvel

int main() {
  return quorvel::Run();
}
