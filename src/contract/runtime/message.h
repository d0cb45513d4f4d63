// The message that carries a call's request and response, and the channel that exchanges it with the server. Both
// belong to whoever makes a proxy: the encoding of names, types and values, and the transport, are theirs.
#pragma once

#include <cstdint>
#include <string_view>

#include "contract/runtime/value_ref.h"

namespace quorvel {

class IROMessage;

// Flags that tell a message more about a parameter. The contract's calls pass none.
using ParamAttributes = uint32_t;
inline constexpr ParamAttributes kNoAttributes = 0;

class IROTransportChannel {
 public:
  // Sends the request and receives the server's response into the same message.
  virtual void Dispatch(IROMessage& message) = 0;

 protected:
  ~IROTransportChannel() = default;
};

class IROMessage {
 public:
  // Starts a new request for the named method.
  virtual void InitializeRequest(IROTransportChannel& channel, std::string_view library_name,
                                 std::string_view interface_name, std::string_view message_name) = 0;
  // Adds one parameter to the request; `value` carries its declared type.
  virtual void WriteParam(std::string_view name, ConstValue value, ParamAttributes attributes) = 0;
  // Closes the request after its last parameter.
  virtual void Finalize() = 0;
  // Reads one value of the response into the variable, which carries its declared type.
  virtual void ReadParam(std::string_view name, Variable variable, ParamAttributes attributes) = 0;
  // The two steps of the clean-up after every call, in this order.
  virtual void EndCall(IROTransportChannel& channel) = 0;
  virtual void ClearCall() = 0;

 protected:
  ~IROMessage() = default;
};

}  // namespace quorvel
