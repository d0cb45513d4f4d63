// The file objects of one module on the stand-in host's channels, as InitQuorvel wires them, against a practice file
// server whose folder of ware files lies on the drive that both sides see.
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
#include "host/tcp_channel.h"
#include "host/tcp_connection.h"
#include "support/fake_host.h"
#include "support/loopback.h"
#include "support/portable/temp_dir.h"

namespace quorvel {

class FilesTest : public testing::Test {
 protected:
  FilesTest();
  ~FilesTest() override;

  // (Re)starts the file server with these further arguments; its port and its folder stay.
  void StartServer(const std::string& arguments = {});
  // The requests that the server got, a line each: "3 FIRM DIGEST", "w FIRM NAME,NAME", "report DATE KIND".
  std::vector<std::string> Requests() const;
  void StopServer() { server_.reset(); }
  // A file of the server's folder, and one of the client's data directory.
  std::string Served(const std::string& name) const;
  void Serve(const std::string& name, const std::string& bytes) const;
  std::string Local(const std::string& name) const;
  std::vector<std::string> LogLines() const;

  static HostChannelSettings ChannelSettings(const std::string& name, uint16_t port);

  TempDir dir_;
  std::filesystem::path served_;
  FakeHost host_;
  TModuleContext context_;
  const WinsockSession winsock_;
  Trace trace_;
  const uint16_t port_ = FreeLoopbackPort();
  TcpChannel ware_channel_{"WareParam", ChannelSettings("WareParam", port_), trace_, [](const std::string&) {}};
  TcpChannel report_channel_{"Report", ChannelSettings("Report", port_), trace_, [](const std::string&) {}};
  TFTP_PacketSize packet_size_;
  std::optional<TFTP_PacketFilter> filter_;
  std::optional<TFTP_WareInfo> ware_info_;
  std::optional<TFTP_Report> report_;
  std::unique_ptr<SystemProgram> server_;
};

}  // namespace quorvel
