// The program or library that this code was linked into, and the files named after it.
#pragma once

#include <filesystem>

#include "platform/win32.h"

namespace quorvel {

HINSTANCE ModuleInstance();

std::filesystem::path GetModuleFilePath();
// The same with the extension ".ini".
std::filesystem::path GetModuleIniPath();
// The file of the program that the process was started from.
std::filesystem::path GetProgramFilePath();

}  // namespace quorvel
