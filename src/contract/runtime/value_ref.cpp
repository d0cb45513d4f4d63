#include "contract/runtime/value_ref.h"

#include "base/text.h"
#include "contract/runtime/exception.h"

namespace quorvel {

namespace {

void CheckSame(const TypeInfo& type, const TypeInfo& wanted) {
  if (&type != &wanted) throw EROException(FormatText("A %s value is not a %s", {type.name, wanted.name}));
}

void CheckClass(const TypeInfo& type) {
  if (type.kind != TypeKind::kClass) throw EROException(FormatText("A %s value is not an object", {type.name}));
}

}  // namespace

const TROObject* ConstValue::Object() const {
  CheckClass(*type_);
  return object_;
}

void ConstValue::CheckType(const TypeInfo& wanted) const {
  CheckSame(*type_, wanted);
}

TROObject* Variable::Object() const {
  CheckClass(*type_);
  return get_(target_);
}

void Variable::SetObject(std::unique_ptr<TROObject> object) const {
  CheckClass(*type_);
  set_(target_, std::move(object));
}

void Variable::Empty() const {
  switch (type_->kind) {
    case TypeKind::kString:
      As<std::string>().clear();
      break;
    case TypeKind::kVariant:
      As<Variant>() = Variant();
      break;
    case TypeKind::kClass:
      SetObject(nullptr);
      break;
    default:
      break;
  }
}

ConstValue Variable::Value() const {
  switch (type_->kind) {
    case TypeKind::kString:
      return ConstValue(As<std::string>());
    case TypeKind::kInteger:
      return ConstValue(As<int32_t>());
    case TypeKind::kDouble:
      return ConstValue(As<double>());
    case TypeKind::kCurrency:
      return ConstValue(As<Currency>());
    case TypeKind::kBoolean:
      return ConstValue(As<bool>());
    case TypeKind::kVariant:
      return ConstValue(As<Variant>());
    case TypeKind::kClass:
      break;
  }
  return ConstValue(*type_, get_(target_));
}

void Variable::RefuseObject(const TROObject& object, const TypeInfo& wanted) {
  throw EROException(FormatText("Cannot assign a %s to a %s", {object.ClassType().name, wanted.name}));
}

void Variable::CheckType(const TypeInfo& wanted) const {
  CheckSame(*type_, wanted);
}

}  // namespace quorvel
