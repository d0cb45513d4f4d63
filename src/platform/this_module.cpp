#include "platform/this_module.h"

#include <string>

#include "platform/system_error.h"

// The linker puts this symbol at the start of the image, and an instance handle is that address.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier)

namespace quorvel {
namespace {

std::filesystem::path FileOf(HINSTANCE instance) {
  for (std::wstring name(MAX_PATH, L'\0');; name.resize(name.size() * 2)) {
    const DWORD length = GetModuleFileNameW(instance, name.data(), name.size());
    if (length == 0) ThrowSystemError("GetModuleFileName");
    if (length < name.size()) return name.substr(0, length);
  }
}

}  // namespace

HINSTANCE ModuleInstance() {
  return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

std::filesystem::path GetModuleFilePath() {
  return FileOf(ModuleInstance());
}

std::filesystem::path GetModuleIniPath() {
  return GetModuleFilePath().replace_extension(L".ini");
}

std::filesystem::path GetProgramFilePath() {
  return FileOf(nullptr);
}

}  // namespace quorvel
