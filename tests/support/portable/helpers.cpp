/*
 * Compresses bytes with zlib in one call and turns a thrown standard exception into its message.
 */
#include "support/portable/helpers.h"

#include <zlib.h>

#include <exception>

namespace quorvel {

std::string Deflate(std::string_view bytes) {
  uLongf size = compressBound(bytes.size());
  std::string compressed(size, '\0');
  compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
           bytes.size());
  // compress has lowered size from the worst case to the bytes really written.
  compressed.resize(size);
  return compressed;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(nothing thrown)";
}

}  // namespace quorvel
