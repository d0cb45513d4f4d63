// Registers the classes and proxies of one server-side library with the runtime, and removes them again. Each step
// runs at most once while the module is loaded, however often it is asked for: a second registration after the
// removal at unload would leave entries behind.
#pragma once

#include <span>

#include "contract/runtime/type_info.h"
#include "contract/service_proxy.h"

namespace quorvel {

class LibraryRegistration {
 public:
  constexpr LibraryRegistration(std::span<const TypeInfo* const> classes, std::span<const ServiceEntry> services)
      : classes_(classes), services_(services) {}
  LibraryRegistration(const LibraryRegistration&) = delete;
  LibraryRegistration& operator=(const LibraryRegistration&) = delete;

  // The classes, then the proxies, each in the order listed.
  void Register();
  // In the same order.
  void Unregister();

 private:
  std::span<const TypeInfo* const> classes_;
  std::span<const ServiceEntry> services_;
  bool registered_ = false;
  bool unregistered_ = false;
};

}  // namespace quorvel
