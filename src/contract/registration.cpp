#include "contract/registration.h"

#include <utility>

#include "contract/runtime/registry.h"

namespace quorvel {

void LibraryRegistration::Register() {
  if (std::exchange(registered_, true)) return;
  for (const TypeInfo* complex_class : classes_) RegisterComplexClass(*complex_class);
  for (const ServiceEntry& service : services_) RegisterServiceProxy(service.iid, service.proxy_class);
}

void LibraryRegistration::Unregister() {
  if (std::exchange(unregistered_, true)) return;
  for (const TypeInfo* complex_class : classes_) UnregisterComplexClass(*complex_class);
  for (const ServiceEntry& service : services_) UnregisterServiceProxy(service.iid);
}

}  // namespace quorvel
