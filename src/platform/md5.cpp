#include "platform/md5.h"

#include "platform/win32.h"

#include <bcrypt.h>

#include <array>
#include <functional>

#include "base/files.h"
#include "base/numbers.h"
#include "platform/system_error.h"
#include "platform/unique_handle.h"

namespace quorvel {
namespace {

void Check(NTSTATUS status, const char* action) {
  if (status < 0) ThrowSystemError(action, static_cast<DWORD>(status));
}

// The provider is opened once: opening one costs more than hashing a small file.
BCRYPT_ALG_HANDLE Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    Check(BCryptOpenAlgorithmProvider(&opened, BCRYPT_MD5_ALGORITHM, nullptr, 0), "BCryptOpenAlgorithmProvider");
    return opened;
  }();
  return provider;
}

struct HashCloser {
  static void Close(BCRYPT_HASH_HANDLE hash) { BCryptDestroyHash(hash); }
};
using UniqueHash = UniqueHandle<BCRYPT_HASH_HANDLE, HashCloser::Close>;

std::string Digest(const std::function<void(const std::function<void(std::string_view)>&)>& feed) {
  UniqueHash hash;
  Check(BCryptCreateHash(Provider(), hash.Put(), nullptr, 0, nullptr, 0, 0), "BCryptCreateHash");
  feed([&](std::string_view bytes) {
    Check(BCryptHashData(hash.Get(), reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                         static_cast<ULONG>(bytes.size()), 0),
          "BCryptHashData");
  });
  std::array<char, 16> digest{};
  Check(BCryptFinishHash(hash.Get(), reinterpret_cast<PUCHAR>(digest.data()), digest.size(), 0), "BCryptFinishHash");
  return ToHex({digest.data(), digest.size()});
}

}  // namespace

std::string Md5DigestOfPieces(const std::function<void(const std::function<void(std::string_view)>&)>& feed) {
  return Digest(feed);
}

std::string Md5Digest(std::string_view bytes) {
  return Digest([&](const auto& add) { add(bytes); });
}

std::string Md5DigestOfFile(const std::filesystem::path& path) {
  return Digest([&](const auto& add) {
    if (FileExists(path)) ReadFileInBlocks(path, add);
  });
}

}  // namespace quorvel
