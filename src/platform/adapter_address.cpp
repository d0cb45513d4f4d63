#include "platform/adapter_address.h"

#include "platform/unique_handle.h"
#include "platform/win32.h"

#include <rpc.h>

#include <optional>
#include <string_view>

#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {
namespace {

using CreateUuid = RPC_STATUS(RPC_ENTRY*)(UUID*);

std::string NodeBytes(const UUID& uuid) {
  return std::string(reinterpret_cast<const char*>(uuid.Data4) + 2, 6);
}

// The six bytes of the adapter, or none. Every system this runs on has the sequential kind, so the random kind, whose
// node part means nothing, is never asked for.
std::optional<std::string> FindAdapterBytes() {
  const UniqueLibrary library(LoadLibraryW(L"rpcrt4.dll"));
  if (!library) return std::nullopt;
  const auto create = FindExport<CreateUuid>(library.Get(), "UuidCreateSequential");
  if (create == nullptr) return std::nullopt;
  UUID first{};
  UUID second{};
  if (create(&first) != RPC_S_OK || create(&second) != RPC_S_OK) return std::nullopt;
  if (NodeBytes(first) != NodeBytes(second)) return std::nullopt;
  return NodeBytes(first);
}

std::string AdapterText(std::string_view separator) {
  const std::optional<std::string> bytes = FindAdapterBytes();
  if (!bytes) return {};
  TStringList parts;
  for (const char byte : *bytes) parts.push_back(ToHex(std::string_view(&byte, 1)));
  return Join(parts, separator);
}

}  // namespace

std::string GetAdapterAddress() {
  return AdapterText("-");
}

std::string GetAdapterAddressPlain() {
  return AdapterText("");
}

}  // namespace quorvel
