#include "contract/text_array.h"

#include <utility>

#include "contract/runtime/exception.h"

namespace quorvel {

const std::string& TextArray::Items(int32_t index) const {
  CheckIndex(index);
  return storage_[index];
}

void TextArray::SetItems(int32_t index, std::string text) {
  CheckIndex(index);
  storage_[index] = std::move(text);
}

Variable TextArray::ItemRef(int32_t index) {
  CheckIndex(index);
  return Variable(storage_[index]);
}

ConstValue TextArray::ItemRef(int32_t index) const {
  CheckIndex(index);
  return ConstValue(storage_[index]);
}

void TextArray::Resize(int32_t count) {
  if (count < 0) throw EROException("Invalid array length " + std::to_string(count));
  if (count == count_) return;
  storage_.resize(count);
  // Spare items are empty already; this keeps new items empty whatever happened before.
  for (int32_t i = count_; i < count; ++i) storage_[i].clear();
  count_ = count;
}

void TextArray::Delete(int32_t index) {
  if (index < 0 || index >= count_) throw EROException("Invalid index " + std::to_string(index));
  storage_.erase(storage_.begin() + index);
  --count_;
  storage_.resize(count_);
}

void TextArray::Clear() {
  storage_.clear();
  count_ = 0;
}

void TextArray::Grow() {
  const int32_t length = Capacity();
  const int32_t delta = length > 64 ? length / 4 : length > 8 ? 16 : 4;
  storage_.resize(length + delta);
}

void TextArray::Assign(const TROComplexType* source) {
  if (source == this) return;
  CheckAssignable(source);
  const auto& other = dynamic_cast<const TextArray&>(*source);
  // Copied aside first, so that a failure leaves the array as it was.
  std::vector<std::string> items(other.storage_.begin(), other.storage_.begin() + other.count_);
  storage_ = std::move(items);
  count_ = other.count_;
}

void TextArray::ReadFromSerializer(TROSerializer& serializer) {
  const int32_t count = count_;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = serializer.ArrayElementName(ItemType(), std::as_const(*this).ItemRef(i));
    std::string value = storage_[i];
    serializer.ReadText(name, value, i, -1);
    SetItems(i, std::move(value));
  }
}

void TextArray::WriteToSerializer(TROSerializer& serializer) const {
  for (int32_t i = 0; i < count_; ++i) {
    serializer.WriteText(serializer.ArrayElementName(ItemType(), ItemRef(i)), storage_[i], i);
  }
}

void TextArray::CheckIndex(int32_t index) const {
  if (index < 0 || index >= count_) {
    throw EROException("Array index out of bounds (" + std::to_string(index) + ").");
  }
}

}  // namespace quorvel
