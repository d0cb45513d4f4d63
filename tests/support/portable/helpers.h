// Small aids that tests of every layer use.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

// The bytes compressed in the zlib format.
std::string Deflate(std::string_view bytes);

// The message of what the action throws, or "(nothing thrown)".
std::string ErrorOf(const std::function<void()>& action);

}  // namespace quorvel
