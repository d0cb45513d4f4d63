// Type descriptors: what the runtime knows of the type of every value that it reads or writes. A descriptor gives the
// kind and name, and for a class also the class it derives from, how to make one, and the fields of a record.
//
// Every descriptor is a constant, so it is there before any start-up code runs, whatever the order of that code.
#pragma once

#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "contract/runtime/values.h"

namespace quorvel {

class TROObject;
class TROComplexType;
struct TypeInfo;

enum class TypeKind { kString, kInteger, kDouble, kCurrency, kBoolean, kVariant, kClass };

// One field of a record class. The fields of the contract's records are all texts.
struct FieldInfo {
  std::string_view name;
  const TypeInfo* type;
  const std::string& (*get)(const TROComplexType& record);
  std::string& (*set)(TROComplexType& record);
};

struct TypeInfo {
  TypeKind kind;
  std::string_view name;
  // For a class: the class it derives from, none for a root.
  const TypeInfo* parent = nullptr;
  // For a class that can be made without arguments.
  std::unique_ptr<TROObject> (*create)() = nullptr;
  // For a record class: its fields in declared order.
  std::span<const FieldInfo> fields = {};

  // True for the class itself and for every class that derives from `ancestor`.
  constexpr bool InheritsFrom(const TypeInfo& ancestor) const {
    for (const TypeInfo* type = this; type != nullptr; type = type->parent) {
      if (type == &ancestor) return true;
    }
    return false;
  }
};

// The root of the runtime's classes: an object that knows its class's descriptor.
class TROObject {
 public:
  virtual ~TROObject() = default;
  virtual const TypeInfo& ClassType() const = 0;
};

template <typename Class>
std::unique_ptr<TROObject> CreateObject() {
  return std::make_unique<Class>();
}

// The descriptor of a class that can be made without arguments.
template <typename Class>
constexpr TypeInfo ClassInfo(std::string_view name, const TypeInfo& parent, std::span<const FieldInfo> fields = {}) {
  return {TypeKind::kClass, name, &parent, &CreateObject<Class>, fields};
}

inline constexpr TypeInfo kStringType{TypeKind::kString, "String"};
inline constexpr TypeInfo kIntegerType{TypeKind::kInteger, "Integer"};
inline constexpr TypeInfo kDoubleType{TypeKind::kDouble, "Double"};
inline constexpr TypeInfo kCurrencyType{TypeKind::kCurrency, "Currency"};
inline constexpr TypeInfo kBooleanType{TypeKind::kBoolean, "Boolean"};
inline constexpr TypeInfo kVariantType{TypeKind::kVariant, "Variant"};

// The C++ types that hold the values of the scalar kinds.
template <typename Type>
concept ScalarValue = std::same_as<Type, std::string> || std::same_as<Type, int32_t> || std::same_as<Type, double> ||
    std::same_as<Type, Currency> || std::same_as<Type, bool> || std::same_as<Type, Variant>;

template <typename Type>
concept ObjectValue = std::derived_from<Type, TROObject>;

// The descriptor of the type that a C++ type holds. Each class has its descriptor as the constant `kClass`.
template <typename Type>
requires ScalarValue<Type> || ObjectValue<Type>
constexpr const TypeInfo& TypeOf() {
  if constexpr (std::same_as<Type, std::string>) {
    return kStringType;
  } else if constexpr (std::same_as<Type, int32_t>) {
    return kIntegerType;
  } else if constexpr (std::same_as<Type, double>) {
    return kDoubleType;
  } else if constexpr (std::same_as<Type, Currency>) {
    return kCurrencyType;
  } else if constexpr (std::same_as<Type, bool>) {
    return kBooleanType;
  } else if constexpr (std::same_as<Type, Variant>) {
    return kVariantType;
  } else {
    return Type::kClass;
  }
}

}  // namespace quorvel
