// What the contract's records share: fields that are all texts, listed in their class's type descriptor in declared
// order. A record class adds its fields as members and describes them with `TextField`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contract/runtime/complex_type.h"

namespace quorvel {

class TextRecord : public TROComplexType {
 public:
  // Copies every field, in declared order, from a source of this record's class or of one derived from it.
  void Assign(const TROComplexType* source) override;
  // In declared order when the serializer keeps a strict order, in the alphabetical order of the names otherwise.
  void ReadFromSerializer(TROSerializer& serializer) override;
  void WriteToSerializer(TROSerializer& serializer) const override;

 private:
  std::vector<const FieldInfo*> FieldsInOrder(bool strict) const;
};

namespace text_record_detail {
template <typename Member>
struct MemberOf;
template <typename Record>
struct MemberOf<std::string Record::*> {
  using Class = Record;
};
}  // namespace text_record_detail

// The field that the member holds, under its name. The descriptor that lists it belongs to the member's class, so
// only records of that class are ever handed to it.
template <auto kMember>
constexpr FieldInfo TextField(std::string_view name) {
  using Record = typename text_record_detail::MemberOf<decltype(kMember)>::Class;
  return {
      name, &kStringType,
      [](const TROComplexType& record) -> const std::string& { return static_cast<const Record&>(record).*kMember; },
      [](TROComplexType& record) -> std::string& { return static_cast<Record&>(record).*kMember; }};
}

}  // namespace quorvel
