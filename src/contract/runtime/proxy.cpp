#include "contract/runtime/proxy.h"

#include <exception>

namespace quorvel {

ConstValue CallParam::Value() const {
  if (const auto* value = std::get_if<ConstValue>(&ref_)) return *value;
  return std::get<Variable>(ref_).Value();
}

bool TROProxy::QueryInterface(const TGuid& iid, void** object) {
  if (iid != IInterface::kIid) return false;
  *object = static_cast<IInterface*>(this);
  AddRef();
  return true;
}

int32_t TROProxy::AddRef() {
  return ++references_;
}

int32_t TROProxy::Release() {
  const int32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

std::string TROProxy::EffectiveInterfaceName() const {
  return interface_name_.empty() ? GetServiceName() : interface_name_;
}

bool TROProxy::Call(std::string_view library_name, std::string_view method_name,
                    std::initializer_list<CallParam> params) {
  for (const CallParam& param : params) {
    if (param.Direction() == ParamDirection::kOut) param.Target().Empty();
  }

  bool result = false;
  std::exception_ptr failure;
  try {
    const std::string interface_name = EffectiveInterfaceName();
    message_->InitializeRequest(*channel_, library_name, interface_name, method_name);
    for (const CallParam& param : params) {
      if (param.Direction() != ParamDirection::kOut) message_->WriteParam(param.Name(), param.Value(), kNoAttributes);
    }
    message_->Finalize();
    channel_->Dispatch(*message_);
    message_->ReadParam("Result", Variable(result), kNoAttributes);
    for (const CallParam& param : params) {
      if (param.Direction() != ParamDirection::kIn) message_->ReadParam(param.Name(), param.Target(), kNoAttributes);
    }
  } catch (...) {
    failure = std::current_exception();
  }

  // Both steps run even when one of them fails, so the message is never left half cleaned.
  try {
    message_->EndCall(*channel_);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  try {
    message_->ClearCall();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace quorvel
