// The base of the service proxies: one call of an interface method becomes one request and response through the
// message and the channel that the proxy was made with. `Call` holds the whole exchange, so a proxy method is one
// statement that names the method and lists its parameters:
//
//   return Call("DownMinImage", {In("AFileName", AFileName), In("AWidth", AWidth), In("AHeight", AHeight),
//                                Out("ARtnStr", ARtnStr), Out("AFileStream", AFileStream)});
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "contract/runtime/interface.h"
#include "contract/runtime/message.h"
#include "contract/runtime/value_ref.h"

namespace quorvel {

enum class ParamDirection { kIn, kOut, kInOut };

// One parameter of a call: its name, its direction and a typed reference to the caller's value or variable.
class CallParam {
 public:
  CallParam(std::string_view name, ConstValue value) : name_(name), direction_(ParamDirection::kIn), ref_(value) {}
  CallParam(std::string_view name, ParamDirection direction, Variable variable)
      : name_(name), direction_(direction), ref_(variable) {}

  std::string_view Name() const { return name_; }
  ParamDirection Direction() const { return direction_; }
  // What an in or var parameter writes.
  ConstValue Value() const;
  // Where an out or var parameter is read into.
  const Variable& Target() const { return std::get<Variable>(ref_); }

 private:
  std::string_view name_;
  ParamDirection direction_;
  std::variant<ConstValue, Variable> ref_;
};

// The caller passes a value: written only.
template <ScalarValue Type>
CallParam In(std::string_view name, const Type& value) {
  return {name, ConstValue(value)};
}
template <ObjectValue Type>
CallParam In(std::string_view name, const Type* object) {
  return {name, ConstValue(object)};
}
// The caller passes a variable: emptied before the call when it is a text, a variant or an object, and read only.
template <typename Type>
CallParam Out(std::string_view name, Type& variable) {
  return {name, ParamDirection::kOut, Variable(variable)};
}
// The caller passes a variable that holds a value: written, then read back into it.
template <typename Type>
CallParam Var(std::string_view name, Type& variable) {
  return {name, ParamDirection::kInOut, Variable(variable)};
}

// Proxies are counted by reference: make them with `CreateProxy`, and the last `InterfacePtr` that lets go of one
// frees it. A proxy serves one call at a time, and so do all proxies that share its message or channel.
class TROProxy : public virtual IInterface {
 public:
  // The proxy uses the message and the channel but does not own them: they must outlive it.
  TROProxy(IROMessage& message, IROTransportChannel& channel) : message_(&message), channel_(&channel) {}
  TROProxy(std::string interface_name, IROMessage& message, IROTransportChannel& channel)
      : message_(&message), channel_(&channel), interface_name_(std::move(interface_name)) {}
  TROProxy(const TROProxy&) = delete;
  TROProxy& operator=(const TROProxy&) = delete;
  virtual ~TROProxy() = default;

  virtual std::string GetServiceName() const = 0;

  bool QueryInterface(const TGuid& iid, void** object) override;
  int32_t AddRef() override;
  int32_t Release() override;

  IROMessage& Message() const { return *message_; }
  IROTransportChannel& Channel() const { return *channel_; }
  // The name given at creation, or empty.
  const std::string& InterfaceName() const { return interface_name_; }
  // The name that requests go out under: the one given at creation, else the service's.
  std::string EffectiveInterfaceName() const;

 protected:
  // Runs the call and answers the response's "Result". The clean-up runs whatever happens, and a failure reaches
  // the caller once it has: the first one, a failure of the call before one of the clean-up.
  bool Call(std::string_view library_name, std::string_view method_name, std::initializer_list<CallParam> params);

 private:
  IROMessage* message_;
  IROTransportChannel* channel_;
  std::string interface_name_;
  int32_t references_ = 0;
};

// Makes a proxy without an interface name, or with one.
template <typename Proxy>
InterfacePtr<typename Proxy::ServiceInterface> CreateProxy(IROMessage& message, IROTransportChannel& channel) {
  return InterfacePtr<typename Proxy::ServiceInterface>(new Proxy(message, channel));
}
template <typename Proxy>
InterfacePtr<typename Proxy::ServiceInterface> CreateProxy(std::string interface_name, IROMessage& message,
                                                           IROTransportChannel& channel) {
  return InterfacePtr<typename Proxy::ServiceInterface>(new Proxy(std::move(interface_name), message, channel));
}

// A proxy class as the proxy registry knows it: its name, and how to make one.
struct ProxyClass {
  std::string_view name;
  InterfacePtr<IInterface> (*create)(std::string interface_name, IROMessage& message, IROTransportChannel& channel);
};

template <typename Proxy>
constexpr ProxyClass ProxyClassOf(std::string_view name) {
  return {name, [](std::string interface_name, IROMessage& message, IROTransportChannel& channel) {
            return InterfacePtr<IInterface>(CreateProxy<Proxy>(std::move(interface_name), message, channel));
          }};
}

}  // namespace quorvel
