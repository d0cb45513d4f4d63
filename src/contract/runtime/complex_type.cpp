#include "contract/runtime/complex_type.h"

#include "base/text.h"
#include "contract/runtime/exception.h"

namespace quorvel {

constinit const TypeInfo TROComplexType::kClass{TypeKind::kClass, "TROComplexType"};
constinit const TypeInfo TROArray::kClass{TypeKind::kClass, "TROArray", &TROComplexType::kClass};

void TROComplexType::CheckAssignable(const TROComplexType* source) const {
  if (source == nullptr || !source->ClassType().InheritsFrom(ClassType())) {
    const std::string_view source_name = source == nullptr ? "nil" : source->ClassType().name;
    throw EROException(FormatText("Cannot assign a %s to a %s", {source_name, ClassType().name}));
  }
}

}  // namespace quorvel
