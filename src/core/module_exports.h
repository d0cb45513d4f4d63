// The two routines that the library exports, as a host finds them with GetProcAddress.
#pragma once

#include <cstdint>
#include <string>

#include "core/host_interfaces.h"

namespace quorvel {

inline constexpr char kInterfaceVersionExport[] = "InterfaceVersion";
inline constexpr char kInitQuorvelExport[] = "InitQuorvel";
inline constexpr std::string_view kInterfaceVersion = "1.0.20";

// Stores the version of the host interface that the library speaks.
using TInterfaceVersionProc = void(__stdcall*)(std::string& version);
// Called once after loading; the second value is reserved. Failures of host calls propagate to the caller.
using TInitQuorvelProc = void(__stdcall*)(IModuleHost* host, int32_t reserved);

}  // namespace quorvel
