// The whole business-server contract as the module's start-up sees it. The module calls `RegisterContract` when it
// is loaded and `UnregisterContract` when it is unloaded. Nothing here runs by itself at static initialisation: the
// registries and type descriptors are ready whenever these are called, and the calls keep the contract in the link.
#pragma once

namespace quorvel {

// The business library, then the financing library; at most once while the module is loaded.
void RegisterContract();
// The financing library, then the business library; at most once.
void UnregisterContract();

}  // namespace quorvel
