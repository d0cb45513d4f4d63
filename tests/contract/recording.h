// A message, a channel and a serializer that write down every step they are asked to take, so that a test can read
// a call or a record back as text.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contract/runtime/complex_type.h"
#include "contract/runtime/message.h"

namespace quorvel {

// What a recording message throws where it is told to fail.
class StepFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value as one word: texts as they are, numbers in decimal, lists as their items joined by commas, records as
// their fields written in strict order, "nil" for no object.
std::string Render(const ConstValue& value);

// Its steps: "Initialize LIBRARY INTERFACE METHOD", "Write NAME TYPE VALUE", "Finalize", "Dispatch",
// "Read NAME TYPE", "EndCall", "ClearCall". The message is its own channel; a step given another channel says so.
//
// A read answers "Result" with `result`, a text with the parameter's name, an Integer with 42, a variant with the
// name, a list with one item and a stream with bytes, both the name.
class RecordingMessage : public IROMessage, public IROTransportChannel {
 public:
  std::vector<std::string> steps;
  // The step whose line begins with one of these is written down and then throws StepFailure("failed at LINE").
  std::vector<std::string> fail_at;
  bool result = true;

  void InitializeRequest(IROTransportChannel& channel, std::string_view library_name, std::string_view interface_name,
                         std::string_view message_name) override;
  void WriteParam(std::string_view name, ConstValue value, ParamAttributes attributes) override;
  void Finalize() override;
  void ReadParam(std::string_view name, Variable variable, ParamAttributes attributes) override;
  void EndCall(IROTransportChannel& channel) override;
  void ClearCall() override;
  void Dispatch(IROMessage& message) override;

  // The call in one line, "LIBRARY INTERFACE.METHOD(NAME:TYPE, ...) -> NAME:TYPE, ...", with "=VALUE" after a
  // written parameter whose value is not its own name. A call whose steps are out of order reads "out of order: "
  // and the steps.
  std::string Summary() const;
  // The steps without types and values: "Initialize", "Write:NAME", "Read:NAME" and so on, joined by blanks.
  std::string Outline() const;

 private:
  void Step(std::string line, IROTransportChannel* channel = nullptr, ParamAttributes attributes = kNoAttributes);
};

// Its steps: "Announce CLASS", "Write NAME=VALUE INDEX", "Read NAME INDEX RESERVED". A read answers from `answers`
// by name and leaves the variable alone for other names; an element name is the item type's name, "@" and the item.
class RecordingSerializer : public TROSerializer {
 public:
  explicit RecordingSerializer(bool strict) : strict_(strict) {}

  std::vector<std::string> steps;
  std::map<std::string, std::string, std::less<>> answers;

  bool StrictOrder() const override { return strict_; }
  void AnnounceClass(const TypeInfo& record_class) override;
  void ReadText(std::string_view name, std::string& value, int32_t element_index, int32_t reserved) override;
  void WriteText(std::string_view name, const std::string& value, int32_t element_index) override;
  std::string ArrayElementName(const TypeInfo& item_type, ConstValue item) override;

 private:
  bool strict_;
};

}  // namespace quorvel
