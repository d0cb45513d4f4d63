// What the contract's string arrays share: the arrays differ only in their class names. The storage may be longer
// than `Count`; the items past `Count` are spare and empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contract/runtime/complex_type.h"

namespace quorvel {

class TextArray : public TROArray {
 public:
  // Index errors raise EROException and leave the array as it was.
  int32_t Count() const override { return count_; }
  const std::string& Items(int32_t index) const;
  void SetItems(int32_t index, std::string text);
  const TypeInfo& ItemType() const override { return kStringType; }
  // One text reference, whatever the size of a pointer on this build.
  int32_t ItemSize() const override { return 4; }
  Variable ItemRef(int32_t index) override;
  ConstValue ItemRef(int32_t index) const;
  // A negative count is refused.
  void Resize(int32_t count) override;
  void Delete(int32_t index) override;
  void Clear() override;
  // String items have no properties to search.
  int32_t IndexOfProperty(std::string_view, const Variant&, int32_t, SearchOptions) const override { return -1; }
  // Enlarges the storage by a quarter above 64 items, by 16 above 8 and by 4 up to 8; `Count` stays.
  virtual void Grow();
  // The length of the storage, spare items included.
  int32_t Capacity() const { return static_cast<int32_t>(storage_.size()); }

  // Copies `Count` and the items from an array of this class or of one derived from it.
  void Assign(const TROComplexType* source) override;
  // The items 0 to `Count` - 1, as `Count` stands when the read begins.
  void ReadFromSerializer(TROSerializer& serializer) override;
  void WriteToSerializer(TROSerializer& serializer) const override;

 private:
  void CheckIndex(int32_t index) const;

  int32_t count_ = 0;
  std::vector<std::string> storage_;
};

}  // namespace quorvel
