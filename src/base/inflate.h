// Inflates data in the zlib format.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// Throws an Error when the data is damaged or cut off, and InputRefused when it inflates to more than `limit` bytes;
// it never holds much more than `limit` on the way. Bytes after the end of the stream are ignored.
std::string Inflate(std::string_view compressed, size_t limit);

}  // namespace quorvel
