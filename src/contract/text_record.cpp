#include "contract/text_record.h"

#include <algorithm>

#include "base/text.h"

namespace quorvel {

void TextRecord::Assign(const TROComplexType* source) {
  CheckAssignable(source);
  for (const FieldInfo& field : ClassType().fields) field.set(*this) = field.get(*source);
}

void TextRecord::ReadFromSerializer(TROSerializer& serializer) {
  for (const FieldInfo* field : FieldsInOrder(serializer.StrictOrder())) {
    std::string value = field->get(*this);
    serializer.ReadText(field->name, value, -1, -1);
    field->set(*this) = std::move(value);
  }
}

void TextRecord::WriteToSerializer(TROSerializer& serializer) const {
  const bool strict = serializer.StrictOrder();
  if (strict) serializer.AnnounceClass(ClassType());
  for (const FieldInfo* field : FieldsInOrder(strict)) serializer.WriteText(field->name, field->get(*this), -1);
}

std::vector<const FieldInfo*> TextRecord::FieldsInOrder(bool strict) const {
  std::vector<const FieldInfo*> fields;
  for (const FieldInfo& field : ClassType().fields) fields.push_back(&field);
  if (!strict) {
    std::stable_sort(fields.begin(), fields.end(),
                     [](const FieldInfo* a, const FieldInfo* b) { return LowerCase(a->name) < LowerCase(b->name); });
  }
  return fields;
}

}  // namespace quorvel
