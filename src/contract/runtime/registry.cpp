#include "contract/runtime/registry.h"

#include <functional>
#include <map>
#include <new>

#include "base/text.h"
#include "contract/runtime/exception.h"

namespace quorvel {

namespace {

// Made on first use and never destroyed: the unload code of a library may run after the destructors of its
// statics, and still finds the registries there.
template <typename Value>
class Immortal {
 public:
  Immortal() { ::new (storage_) Value(); }
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;
  Value& operator*() { return *std::launder(reinterpret_cast<Value*>(storage_)); }

 private:
  alignas(Value) unsigned char storage_[sizeof(Value)];
};

using ClassMap = std::map<std::string, const TypeInfo*, std::less<>>;
using ProxyMap = std::map<std::string, const ProxyClass*, std::less<>>;

ClassMap& Classes() {
  static Immortal<ClassMap> classes;
  return *classes;
}

ProxyMap& Proxies() {
  static Immortal<ProxyMap> proxies;
  return *proxies;
}

}  // namespace

void RegisterComplexClass(const TypeInfo& complex_class) {
  const auto [entry, added] = Classes().try_emplace(std::string(complex_class.name), &complex_class);
  if (!added && entry->second != &complex_class) {
    throw EROException(FormatText("Class \"%s\" is already registered", {complex_class.name}));
  }
}

void UnregisterComplexClass(const TypeInfo& complex_class) {
  const auto entry = Classes().find(complex_class.name);
  if (entry != Classes().end() && entry->second == &complex_class) Classes().erase(entry);
}

const TypeInfo* FindComplexClass(std::string_view name) {
  const auto entry = Classes().find(name);
  return entry == Classes().end() ? nullptr : entry->second;
}

std::vector<std::string> RegisteredComplexClasses() {
  std::vector<std::string> names;
  for (const auto& [name, complex_class] : Classes()) names.push_back(name);
  return names;
}

void RegisterServiceProxy(const TGuid& iid, const ProxyClass& proxy_class) {
  Proxies().try_emplace(iid.Text(), &proxy_class);
}

void UnregisterServiceProxy(const TGuid& iid) {
  Proxies().erase(iid.Text());
}

const ProxyClass* FindServiceProxy(const TGuid& iid) {
  const auto entry = Proxies().find(iid.Text());
  return entry == Proxies().end() ? nullptr : entry->second;
}

std::vector<std::pair<std::string, std::string>> RegisteredServiceProxies() {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [iid, proxy_class] : Proxies()) entries.emplace_back(iid, proxy_class->name);
  return entries;
}

}  // namespace quorvel
