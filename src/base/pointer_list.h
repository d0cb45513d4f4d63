// A list that owns its items, which keep their addresses while it grows.
#pragma once

#include <memory>
#include <vector>

namespace quorvel {

template <typename Item>
using TPointerList = std::vector<std::unique_ptr<Item>>;

}  // namespace quorvel
