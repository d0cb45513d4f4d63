// What the two file channels, "WareParam" and "Report", share: the filter that scrambles their bodies, the storing of
// a file that a packet carries, and the log of what happened to the files.
#pragma once

#include <filesystem>
#include <string>

#include "core/interface_module.h"
#include "core/module_context.h"
#include "formats/scrambler.h"

namespace quorvel {

// The file channels always use the base key: they never take a connection key, and they inflate nothing.
class TFTP_PacketFilter final : public TModuleObject<IPacketFilter> {
 public:
  explicit TFTP_PacketFilter(const TModuleContext& context) : encrypt_(context.Settings.PacketKey) {}

  bool BeforeSend(TSocketPacket& packet) override;
  bool AfterReceive(TSocketPacket& packet) override;

 private:
  TEncrypt encrypt_;
};

// Inflates the packet's body from byte 32 on and stores it as the file, whole or not at all. Throws an Error that
// says why it could not.
void StorePacketFile(const TSocketPacket& packet, const std::filesystem::path& path);
// The same, with every failure as false.
bool SavePacketFile(const TSocketPacket& packet, const std::filesystem::path& path);

// One line of "Update.log" in the data directory, with the time in front; makes the directory when it is missing.
// Never fails: the log is for people looking back, and what it records goes on without it.
void WriteUpdateLog(const std::filesystem::path& data_dir, const std::string& text) noexcept;

}  // namespace quorvel
