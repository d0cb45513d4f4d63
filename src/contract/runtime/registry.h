// The runtime's two registries: record and array classes by name, and proxy classes by the text form of the GUID of
// the interface that they implement. Both live from their first use until the process ends, so start-up and unload
// code may use them in any order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract/runtime/guid.h"
#include "contract/runtime/proxy.h"
#include "contract/runtime/type_info.h"

namespace quorvel {

// A class that is registered already changes nothing; another class under a name that is taken raises
// "Class "%s" is already registered".
void RegisterComplexClass(const TypeInfo& complex_class);
// Removes the class when it is the one registered under its name.
void UnregisterComplexClass(const TypeInfo& complex_class);
const TypeInfo* FindComplexClass(std::string_view name);
// The names, in alphabetical order.
std::vector<std::string> RegisteredComplexClasses();

// A GUID that is registered already keeps its first class.
void RegisterServiceProxy(const TGuid& iid, const ProxyClass& proxy_class);
void UnregisterServiceProxy(const TGuid& iid);
const ProxyClass* FindServiceProxy(const TGuid& iid);
// Each GUID in text form with the name of its proxy class, in the order of the texts.
std::vector<std::pair<std::string, std::string>> RegisteredServiceProxies();

}  // namespace quorvel
