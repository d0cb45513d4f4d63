// What the contract's proxy classes share: each implements one service interface, and every call that it makes
// names the server-side library that the interface belongs to.
#pragma once

#include <initializer_list>
#include <string_view>

#include "contract/runtime/proxy.h"

namespace quorvel {

template <typename Interface, const char* kLibraryName>
class TServiceProxy : public TROProxy, public Interface {
 public:
  using ServiceInterface = Interface;
  using TROProxy::TROProxy;

  bool QueryInterface(const TGuid& iid, void** object) override {
    if (iid != Interface::kIid) return TROProxy::QueryInterface(iid, object);
    *object = static_cast<Interface*>(this);
    AddRef();
    return true;
  }

 protected:
  bool Call(std::string_view method_name, std::initializer_list<CallParam> params) {
    return TROProxy::Call(kLibraryName, method_name, params);
  }
};

// A service interface with its proxy class, as they are registered together.
struct ServiceEntry {
  TGuid iid;
  ProxyClass proxy_class;
};

}  // namespace quorvel
