// Typed references: to a value that a call writes (`ConstValue`) and to a variable that it reads into (`Variable`).
// A message learns the declared type from them, and reaches the value only as that type, so a message that takes
// an Integer for a Double fails with an exception instead of reading the wrong bytes.
//
// An object is written as a pointer that may be null, and read into a `std::unique_ptr` that owns what it gets.
#pragma once

#include <memory>
#include <string>

#include "contract/runtime/type_info.h"

namespace quorvel {

class ConstValue {
 public:
  template <ScalarValue Type>
  explicit ConstValue(const Type& value) : type_(&TypeOf<Type>()), scalar_(&value) {}
  template <ObjectValue Type>
  explicit ConstValue(const Type* object) : type_(&TypeOf<Type>()), object_(object) {}

  const TypeInfo& Type() const { return *type_; }

  template <ScalarValue Wanted>
  const Wanted& As() const {
    CheckType(TypeOf<Wanted>());
    return *static_cast<const Wanted*>(scalar_);
  }
  // The object, or null; only for a class type.
  const TROObject* Object() const;

 private:
  friend class Variable;
  ConstValue(const TypeInfo& type, const TROObject* object) : type_(&type), object_(object) {}

  void CheckType(const TypeInfo& wanted) const;

  const TypeInfo* type_;
  const void* scalar_ = nullptr;
  const TROObject* object_ = nullptr;
};

class Variable {
 public:
  template <ScalarValue Type>
  explicit Variable(Type& variable) : type_(&TypeOf<Type>()), target_(&variable) {}
  template <ObjectValue Type>
  explicit Variable(std::unique_ptr<Type>& variable)
      : type_(&TypeOf<Type>()), target_(&variable), get_(&GetObject<Type>), set_(&SetObject<Type>) {}

  const TypeInfo& Type() const { return *type_; }

  template <ScalarValue Wanted>
  Wanted& As() const {
    CheckType(TypeOf<Wanted>());
    return *static_cast<Wanted*>(target_);
  }
  // The object the variable holds, or null; only for a class type.
  TROObject* Object() const;
  // Hands the object to the variable, which frees what it held before. An object that is not of the declared class
  // or of a class derived from it is refused, and freed.
  void SetObject(std::unique_ptr<TROObject> object) const;

  // Empties a text, a variant or an object; a variable of another kind keeps its value.
  void Empty() const;
  // The value that it holds, to be written.
  ConstValue Value() const;

 private:
  template <typename Type>
  static TROObject* GetObject(void* target) {
    return static_cast<std::unique_ptr<Type>*>(target)->get();
  }
  template <typename Type>
  static void SetObject(void* target, std::unique_ptr<TROObject> object) {
    auto& slot = *static_cast<std::unique_ptr<Type>*>(target);
    if (!object) {
      slot.reset();
    } else if (dynamic_cast<Type*>(object.get())) {
      slot.reset(dynamic_cast<Type*>(object.release()));
    } else {
      RefuseObject(*object, TypeOf<Type>());
    }
  }
  [[noreturn]] static void RefuseObject(const TROObject& object, const TypeInfo& wanted);

  void CheckType(const TypeInfo& wanted) const;

  const TypeInfo* type_;
  void* target_;
  TROObject* (*get_)(void* target) = nullptr;
  void (*set_)(void* target, std::unique_ptr<TROObject> object) = nullptr;
};

}  // namespace quorvel
