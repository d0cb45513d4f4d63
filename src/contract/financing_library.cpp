#include "contract/financing_library.h"

#include "contract/registration.h"

namespace quorvel {

constinit const TypeInfo TParams::kClass = ClassInfo<TParams>("TParams", TROArray::kClass);

namespace {

constexpr const TypeInfo* kClasses[] = {&TParams::kClass};
constexpr ServiceEntry kServices[] = {{IRzService::kIid, ProxyClassOf<TRzService_Proxy>("TRzService_Proxy")}};
constinit LibraryRegistration registration(kClasses, kServices);

}  // namespace

void RegisterFinancingContract() {
  registration.Register();
}

void UnregisterFinancingContract() {
  registration.Unregister();
}

}  // namespace quorvel
