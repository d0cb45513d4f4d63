// The start-up: what InitQuorvel does with the host it is handed.
#pragma once

#include "core/host_interfaces.h"

namespace quorvel {

// Adopts the host's application and screen, loads the texts and settings, and creates, registers and attaches the
// module objects. The objects live until the library is unloaded; a second call makes a second set.
void StartModule(IModuleHost& host);

// Puts the library's own application and screen objects back, so that nothing of the host's is freed at unload.
void RecordOwnObjects();
void RestoreOwnObjects();

}  // namespace quorvel
