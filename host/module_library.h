// The module library and its two exports.
#pragma once

#include <filesystem>
#include <string>

#include "core/module_exports.h"
#include "platform/unique_handle.h"

namespace quorvel {

class ModuleLibrary {
 public:
  // Throws an Error that names the file when it cannot be loaded or lacks an export.
  explicit ModuleLibrary(const std::filesystem::path& path);

  std::string InterfaceVersion() const;
  // Failures of the module's start-up propagate.
  void Init(IModuleHost& host) const;

 private:
  UniqueLibrary library_;
  TInterfaceVersionProc version_ = nullptr;
  TInitQuorvelProc init_ = nullptr;
};

}  // namespace quorvel
