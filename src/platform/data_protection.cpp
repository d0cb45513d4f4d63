#include "platform/data_protection.h"

#include "platform/win32.h"

#include <wincrypt.h>

#include "platform/system_error.h"

namespace quorvel {
namespace {

DATA_BLOB BlobOf(std::string_view bytes) {
  return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The system allocates the output, and LocalFree gives it back.
std::string TakeBlob(DATA_BLOB& blob) {
  std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
  LocalFree(blob.pbData);
  return bytes;
}

}  // namespace

std::string Protect(std::string_view secret) {
  DATA_BLOB input = BlobOf(secret);
  DATA_BLOB output{};
  if (!CryptProtectData(&input, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)) {
    ThrowSystemError("CryptProtectData");
  }
  return TakeBlob(output);
}

std::optional<std::string> Unprotect(std::string_view protected_bytes) {
  DATA_BLOB input = BlobOf(protected_bytes);
  DATA_BLOB output{};
  if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)) {
    return std::nullopt;
  }
  return TakeBlob(output);
}

}  // namespace quorvel
