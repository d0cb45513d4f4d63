#include "host/module_library.h"

#include "base/encoding.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/system_error.h"

namespace quorvel {

ModuleLibrary::ModuleLibrary(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) throw Error(FormatText("找不到模块 %s", {PathToText(path)}));
  library_.Reset(LoadLibraryW(path.c_str()));
  if (!library_) {
    throw Error(FormatText("无法载入模块 %s: %s", {PathToText(path), SystemErrorText(::GetLastError())}));
  }
  version_ = FindExport<TInterfaceVersionProc>(library_.Get(), kInterfaceVersionExport);
  init_ = FindExport<TInitQuorvelProc>(library_.Get(), kInitQuorvelExport);
  if (!version_ || !init_) {
    throw Error(FormatText("模块 %s 缺少导出函数 %s",
                           {PathToText(path), version_ ? kInitQuorvelExport : kInterfaceVersionExport}));
  }
}

std::string ModuleLibrary::InterfaceVersion() const {
  std::string version;
  version_(version);
  return version;
}

void ModuleLibrary::Init(IModuleHost& host) const {
  init_(&host, 0);
}

}  // namespace quorvel
