// The file objects of one module against a practice file server, as InitQuorvel wires them, with the server's
// folder of ware files on the drive that both sides see.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connections/files/file_filter.h"
#include "connections/files/report.h"
#include "connections/files/ware_info.h"
#include "core/packet_size.h"
#include "loopback_channel.h"
#include "support/fake_host.h"
#include "support/loopback.h"
#include "support/portable/temp_dir.h"

namespace quorvel {

class FilesTest : public testing::Test {
 protected:
  FilesTest();
  ~FilesTest() override;

  // (Re)starts the file server on a port of its own with these further arguments; the served folder stays.
  void StartServer(const std::string& arguments = {});
  void StopServer() { server_.reset(); }
  // A file of the server's folder, and one of the client's data directory.
  std::string Served(const std::string& name) const;
  void Serve(const std::string& name, const std::string& bytes) const;
  std::string Local(const std::string& name) const;
  std::vector<std::string> LogLines() const;

  TempDir dir_;
  std::filesystem::path served_;
  FakeHost host_;
  TModuleContext context_;
  LoopbackChannel ware_channel_;
  LoopbackChannel report_channel_;
  TFTP_PacketSize packet_size_;
  std::optional<TFTP_PacketFilter> filter_;
  std::optional<TFTP_WareInfo> ware_info_;
  std::optional<TFTP_Report> report_;
  std::unique_ptr<SystemProgram> server_;
};

}  // namespace quorvel
