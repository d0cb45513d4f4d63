#include "recording.h"

#include <charconv>

#include "base/text.h"
#include "contract/runtime/binary_stream.h"
#include "contract/text_array.h"

namespace quorvel {

namespace {

std::string RenderDouble(double number) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, number).ptr;
  return std::string(text, end);
}

std::string RenderObject(const TROObject* object) {
  if (object == nullptr) return "nil";
  if (const auto* array = dynamic_cast<const TextArray*>(object)) {
    TStringList items;
    for (int32_t i = 0; i < array->Count(); ++i) items.push_back(array->Items(i));
    return Join(items, ",");
  }
  if (const auto* stream = dynamic_cast<const TROBinaryMemoryStream*>(object)) return stream->Bytes();
  if (const auto* record = dynamic_cast<const TROComplexType*>(object)) {
    RecordingSerializer serializer(true);
    record->WriteToSerializer(serializer);
    // "Write NAME=VALUE -1" becomes "NAME=VALUE".
    for (std::string& step : serializer.steps) {
      if (step.starts_with("Write ") && step.ends_with(" -1")) step = step.substr(6, step.size() - 9);
    }
    return "{" + Join(serializer.steps, "; ") + "}";
  }
  return "object " + std::string(object->ClassType().name);
}

// The first blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
  return Split(line, ' ');
}

}  // namespace

std::string Render(const ConstValue& value) {
  switch (value.Type().kind) {
    case TypeKind::kString:
      return value.As<std::string>();
    case TypeKind::kInteger:
      return std::to_string(value.As<int32_t>());
    case TypeKind::kDouble:
      return RenderDouble(value.As<double>());
    case TypeKind::kCurrency:
      return value.As<Currency>().Text();
    case TypeKind::kBoolean:
      return value.As<bool>() ? "true" : "false";
    case TypeKind::kVariant: {
      const Variant& variant = value.As<Variant>();
      if (const auto* text = std::get_if<std::string>(&variant.Get())) return *text;
      return variant.IsEmpty() ? "empty" : "variant";
    }
    case TypeKind::kClass:
      break;
  }
  return RenderObject(value.Object());
}

void RecordingMessage::InitializeRequest(IROTransportChannel& channel, std::string_view library_name,
                                         std::string_view interface_name, std::string_view message_name) {
  Step(FormatText("Initialize %s %s %s", {library_name, interface_name, message_name}), &channel);
}

void RecordingMessage::WriteParam(std::string_view name, ConstValue value, ParamAttributes attributes) {
  Step(FormatText("Write %s %s %s", {name, value.Type().name, Render(value)}), nullptr, attributes);
}

void RecordingMessage::Finalize() {
  Step("Finalize");
}

void RecordingMessage::ReadParam(std::string_view name, Variable variable, ParamAttributes attributes) {
  const TypeInfo& type = variable.Type();
  Step(FormatText("Read %s %s", {name, type.name}), nullptr, attributes);
  if (name == "Result") {
    variable.As<bool>() = result;
    return;
  }
  switch (type.kind) {
    case TypeKind::kString:
      variable.As<std::string>() = name;
      break;
    case TypeKind::kInteger:
      variable.As<int32_t>() = 42;
      break;
    case TypeKind::kVariant:
      variable.As<Variant>() = std::string(name);
      break;
    case TypeKind::kClass: {
      std::unique_ptr<TROObject> object = type.create();
      if (auto* array = dynamic_cast<TextArray*>(object.get())) {
        array->Resize(1);
        array->SetItems(0, std::string(name));
      } else if (auto* stream = dynamic_cast<TROBinaryMemoryStream*>(object.get())) {
        stream->SetBytes(std::string(name));
      }
      variable.SetObject(std::move(object));
      break;
    }
    default:
      break;
  }
}

void RecordingMessage::EndCall(IROTransportChannel& channel) {
  Step("EndCall", &channel);
}

void RecordingMessage::ClearCall() {
  Step("ClearCall");
}

void RecordingMessage::Dispatch(IROMessage& message) {
  Step(&message == this ? "Dispatch" : "Dispatch of another message");
}

void RecordingMessage::Step(std::string line, IROTransportChannel* channel, ParamAttributes attributes) {
  if (channel != nullptr && channel != this) line += " on another channel";
  if (attributes != kNoAttributes) line += " with attributes " + std::to_string(attributes);
  steps.push_back(line);
  for (const std::string& prefix : fail_at) {
    if (line.starts_with(prefix)) throw StepFailure("failed at " + prefix);
  }
}

std::string RecordingMessage::Summary() const {
  // Initialize, writes, Finalize, Dispatch, reads, EndCall, ClearCall: each stage may only follow the one before.
  std::string call;
  TStringList writes;
  TStringList reads;
  int stage = 0;
  bool in_order = !steps.empty();
  for (const std::string& line : steps) {
    const auto words = Words(line);
    const std::string_view verb = words[0];
    if (verb == "Initialize" && stage == 0 && words.size() == 4) {
      call = FormatText("%s %s.%s", {words[1], words[2], words[3]});
      stage = 1;
    } else if (verb == "Write" && stage == 1 && words.size() >= 3) {
      const std::string value = line.substr(std::string("Write ").size() + words[1].size() + words[2].size() + 2);
      writes.push_back(FormatText("%s:%s", {words[1], words[2]}) + (value == words[1] ? "" : "=" + value));
    } else if (verb == "Finalize" && stage == 1) {
      stage = 2;
    } else if (verb == "Dispatch" && stage == 2 && words.size() == 1) {
      stage = 3;
    } else if (verb == "Read" && stage == 3 && words.size() == 3) {
      reads.push_back(FormatText("%s:%s", {words[1], words[2]}));
    } else if (verb == "EndCall" && stage == 3 && words.size() == 1) {
      stage = 4;
    } else if (verb == "ClearCall" && stage == 4) {
      stage = 5;
    } else {
      in_order = false;
    }
  }
  if (!in_order || stage != 5) return "out of order: " + Join(steps, " | ");
  return call + "(" + Join(writes, ", ") + ") -> " + Join(reads, ", ");
}

std::string RecordingMessage::Outline() const {
  TStringList outline;
  for (const std::string& line : steps) {
    const auto words = Words(line);
    const bool named = words[0] == "Write" || words[0] == "Read";
    outline.push_back(std::string(words[0]) + (named ? ":" + std::string(words[1]) : ""));
  }
  return Join(outline, " ");
}

void RecordingSerializer::AnnounceClass(const TypeInfo& record_class) {
  steps.push_back(FormatText("Announce %s", {record_class.name}));
}

void RecordingSerializer::ReadText(std::string_view name, std::string& value, int32_t element_index, int32_t reserved) {
  steps.push_back(FormatText("Read %s %s %s", {name, std::to_string(element_index), std::to_string(reserved)}));
  if (const auto answer = answers.find(name); answer != answers.end()) value = answer->second;
}

void RecordingSerializer::WriteText(std::string_view name, const std::string& value, int32_t element_index) {
  steps.push_back(FormatText("Write %s=%s %s", {name, value, std::to_string(element_index)}));
}

std::string RecordingSerializer::ArrayElementName(const TypeInfo& item_type, ConstValue item) {
  return FormatText("%s@%s", {item_type.name, item.As<std::string>()});
}

}  // namespace quorvel
