// The library's entry point and its two exports.
#include <type_traits>

#include "base/error.h"
#include "contract/contract.h"
#include "core/module_exports.h"
#include "module/startup.h"
#include "platform/win32.h"

extern "C" {

void __stdcall InterfaceVersion(std::string& version) {
  version = quorvel::kInterfaceVersion;
}

void __stdcall InitQuorvel(quorvel::IModuleHost* host, int32_t) {
  if (host == nullptr) throw quorvel::Error("主程序接口为空");
  quorvel::StartModule(*host);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) try {
  if (reason == DLL_PROCESS_ATTACH) quorvel::RecordOwnObjects();
  if (reason == DLL_PROCESS_ATTACH) quorvel::RegisterContract();
  // Before the library's own clean-up runs, so that it can only ever free its own objects.
  if (reason == DLL_PROCESS_DETACH) quorvel::RestoreOwnObjects();
  if (reason == DLL_PROCESS_DETACH) quorvel::UnregisterContract();
  return TRUE;
} catch (...) {
  // No exception may reach the loader: a contract that cannot register fails the load.
  return FALSE;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&InterfaceVersion), quorvel::TInterfaceVersionProc>);
static_assert(std::is_same_v<decltype(&InitQuorvel), quorvel::TInitQuorvelProc>);
