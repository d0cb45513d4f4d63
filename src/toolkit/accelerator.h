// The accelerator character of a caption: the one after a single "&" ("&&" stands for a plain "&").
#pragma once

#include <string>

namespace quorvel {

// The character after the first single "&" in a caption, as written, or 0.
wchar_t AcceleratorOf(const std::string& caption);

}  // namespace quorvel
