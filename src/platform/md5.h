// MD5 digests, as the file server lists them: 32 upper-case hexadecimal digits.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quorvel {

std::string Md5Digest(std::string_view bytes);
// The digest of the bytes that `feed` hands to the function it is given, in pieces, in the order given.
std::string Md5DigestOfPieces(const std::function<void(const std::function<void(std::string_view)>&)>& feed);
// Read in blocks, so that a large file costs no memory. A file that is missing has the digest of empty input; one
// that cannot be read throws.
std::string Md5DigestOfFile(const std::filesystem::path& path);

}  // namespace quorvel
