/*
 * Sets up and tears down the file modules, two channels to one practice server and the folders
 * they work on. The constructor fills the host and context, builds the modules and wires them to
 * the channels, but starts no server and opens no connection; a test calls StartServer for that.
 * Files pass through the served folder and the data directory, and the helpers read both, along
 * with the request log and the update log.
 */
#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/files.h"
#include "files_fixture.h"
#include "formats/packet_types.h"

namespace quorvel {

// Process id and a free port number make the folder's name differ between runs side by side.
FilesTest::FilesTest()
    : served_("Z:/tmp/quorvel-files-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(FreeLoopbackPort())) {
  std::filesystem::create_directories(served_);
  host_.DataPath = dir_ / "数据";
  host_.UserPath = dir_ / "用户";
  host_.AppPath = dir_ / "主机";
  EnsureDirectory(host_.UserPath);
  host_.Strings["Trade.FirmID"] = "8888";
  host_.Strings["Trade.RandNum"] = "R1234567";
  host_.Strings["Trade.TraderID"] = "8888000001";
  host_.Strings["Trade.TDate"] = "20260105";
  // The context is filled before the three modules are built from it.
  context_.Host = &host_;
  context_.MessageHub = &host_.MessageHub;
  context_.WareParamChannel = &ware_channel_;
  context_.ReportChannel = &report_channel_;
  filter_.emplace(context_);
  ware_info_.emplace(context_);
  report_.emplace(context_);
  // The list type is spelled out because pointers to different module classes give no common type
  // to deduce. Size and filter modules serve both channels.
  for (TInterfaceModule* module : std::initializer_list<TInterfaceModule*>{&packet_size_, &*filter_, &*ware_info_}) {
    ware_channel_.AttachModule(*module);
  }
  ware_channel_.Subscribe(*ware_info_, {PT_FILE_UPDATE});
  for (TInterfaceModule* module : std::initializer_list<TInterfaceModule*>{&packet_size_, &*filter_, &*report_}) {
    report_channel_.AttachModule(*module);
  }
  report_channel_.Subscribe(*report_, {PT_REPORT});
}

// Static, as the channels' member initialisers call it before the constructor's body runs.
HostChannelSettings FilesTest::ChannelSettings(const std::string& name, uint16_t port) {
  HostChannelSettings settings;
  settings.Section = name;
  settings.Name = "练习文件服务器";
  settings.Host = "127.0.0.1";
  settings.Port = port;
  settings.TimeOutMs = 10'000;
  return settings;
}

FilesTest::~FilesTest() {
  // The modules are declared after the channels and so destroyed before them; the connections end
  // here while the attached modules still exist.
  ware_channel_.Disconnect();
  report_channel_.Disconnect();
  server_.reset();
  // With an error code the removal reports no failure by exception, which must not leave a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(served_, ignored);
  std::filesystem::path log = served_;
  // The request log lies beside the folder, not in it, so it is removed separately.
  std::filesystem::remove(log += ".requests", ignored);
}

void FilesTest::StartServer(const std::string& arguments) {
  // The old server goes first because the new one takes the same port; plain assignment would
  // start the new one before ending the old.
  server_.reset();
  server_ = StartPracticeServer(
      "file_server.py", port_,
      "--files " + UnixPath(served_) + " --request-log " + UnixPath(served_) + ".requests " + arguments);
}

std::vector<std::string> FilesTest::Requests() const {
  std::filesystem::path log = served_;
  log += ".requests";
  return FileExists(log) ? SplitLines(ReadWholeFile(log)) : std::vector<std::string>();
}

std::string FilesTest::Served(const std::string& name) const {
  return ReadWholeFile(served_ / name);
}

void FilesTest::Serve(const std::string& name, const std::string& bytes) const {
  WriteFileAtomically(served_ / name, bytes);
}

std::string FilesTest::Local(const std::string& name) const {
  return ReadWholeFile(host_.DataPath / PathFromText(name));
}

// Gives an empty list while there is no log. Each line must have at least the 24 characters of its
// time stamp, or substr throws.
std::vector<std::string> FilesTest::LogLines() const {
  const std::filesystem::path log = host_.DataPath / "Update.log";
  if (!FileExists(log)) return {};
  std::vector<std::string> lines;
  // Without the time in front: "YYYY-MM-DD HH:NN:SS.zzz ".
  for (const std::string& line : SplitLines(ReadWholeFile(log))) lines.push_back(line.substr(24));
  return lines;
}

}  // namespace quorvel
