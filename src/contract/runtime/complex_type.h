// The bases of the runtime's records and arrays, and the serializer that reads and writes them. How a serializer
// encodes what it is given is its own affair; these classes only tell it the names, the values and the order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "contract/runtime/type_info.h"
#include "contract/runtime/value_ref.h"

namespace quorvel {

class TROSerializer {
 public:
  // True when fields must be read and written in the order in which their class declares them.
  virtual bool StrictOrder() const = 0;
  // Names the record class whose fields follow; called before the fields of a write in strict order.
  virtual void AnnounceClass(const TypeInfo& record_class) = 0;
  // `element_index` is the position in an array, or -1 for a field. `reserved` is -1 in every call.
  virtual void ReadText(std::string_view name, std::string& value, int32_t element_index, int32_t reserved) = 0;
  virtual void WriteText(std::string_view name, const std::string& value, int32_t element_index) = 0;
  // The name under which one item of an array is read or written.
  virtual std::string ArrayElementName(const TypeInfo& item_type, ConstValue item) = 0;

 protected:
  ~TROSerializer() = default;
};

class TROComplexType : public TROObject {
 public:
  static const TypeInfo kClass;

  // Copies the source's values. A source that is not of this object's class, or of a class derived from it, is
  // refused, and the object stays as it was.
  virtual void Assign(const TROComplexType* source) = 0;
  virtual void ReadFromSerializer(TROSerializer& serializer) = 0;
  virtual void WriteToSerializer(TROSerializer& serializer) const = 0;

 protected:
  // Raises "Cannot assign a %s to a %s" unless the source may be assigned to this object.
  void CheckAssignable(const TROComplexType* source) const;
};

// Flags that narrow a search by property; items without properties ignore them.
using SearchOptions = uint32_t;

class TROArray : public TROComplexType {
 public:
  static const TypeInfo kClass;

  virtual int32_t Count() const = 0;
  virtual const TypeInfo& ItemType() const = 0;
  // The class of the items when they are objects, else none.
  virtual const TypeInfo* ItemClass() const { return nullptr; }
  // The bytes that one item takes in the runtime's array layout.
  virtual int32_t ItemSize() const = 0;
  // The storage of item `index`.
  virtual Variable ItemRef(int32_t index) = 0;
  // `count` items: new items are empty, items at `count` and above are dropped.
  virtual void Resize(int32_t count) = 0;
  virtual void Delete(int32_t index) = 0;
  virtual void Clear() = 0;
  // The first item from `start_index` on whose property `name` has `value`, or -1.
  virtual int32_t IndexOfProperty(std::string_view name, const Variant& value, int32_t start_index,
                                  SearchOptions options) const = 0;
};

}  // namespace quorvel
