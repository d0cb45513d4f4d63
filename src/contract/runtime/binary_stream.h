// Binary data that a call sends or receives, such as a file's content.
#pragma once

#include <string>
#include <utility>

#include "contract/runtime/type_info.h"

namespace quorvel {

class TROBinaryMemoryStream : public TROObject {
 public:
  static const TypeInfo kClass;

  TROBinaryMemoryStream() = default;
  explicit TROBinaryMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

  const TypeInfo& ClassType() const override { return kClass; }

  const std::string& Bytes() const { return bytes_; }
  void SetBytes(std::string bytes) { bytes_ = std::move(bytes); }
  size_t Size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

}  // namespace quorvel
