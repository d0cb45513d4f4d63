// Inflates data in the zlib format.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Throws an Error when the data is damaged or cut off. Bytes after the end of the stream are ignored.
std::string Inflate(std::string_view compressed);

}  // namespace quorvel
