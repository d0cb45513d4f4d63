// Downloads the trader's settlement reports from the file server and saves them as ".xls" files under the system's
// temporary directory: once after each completed login sequence for the trading day, and on demand for another host
// module.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/text.h"
#include "core/interface_module.h"
#include "core/module_context.h"
#include "platform/timer.h"

namespace quorvel {

class TFTP_Report final : public TModuleObject<IChannelStatusSink, IPacketReceiver, IReportDownload, IModuleName> {
 public:
  explicit TFTP_Report(TModuleContext& context);

  // "ToDay" in any letter case starts the automatic download and returns false at once; any other kind waits for
  // the report, and returns true with the path of the file saved, or false with the reason, in the text value.
  bool DownloadReport(const std::string& kind, TDataInfo& data) override;
  // Sends the automatic request once the channel is connected.
  void OnStatus(TChannelStatus kind, const std::string& text) override;
  void OnPacket(TSocketPacket& packet) override;
  std::string GetName() override { return "FTP.Report"; }

  const TStringList& Files() const { return files_; }
  const std::filesystem::path& ReportDir() const { return report_dir_; }
  uint32_t DownloadDelayMs() const { return download_delay_ms_; }
  bool DownloadPending() const { return download_timer_.IsRunning(); }

 protected:
  // HM_LOGIN_DONE arms the automatic download, unless the login was offline.
  void OnCommand(TMessage& message) override;

 private:
  void OnDownloadTimer();
  void DownloadToday();
  bool Download(const std::string& kind, TDataInfo& data);
  // An error reply, a report that could not be saved, or a download that could not begin: logged, and announced in
  // the automatic way.
  void Failed(std::string reason);
  ITCPService& Channel() const { return *context_.ReportChannel; }

  TModuleContext& context_;
  TStringList files_;
  std::filesystem::path report_dir_;
  TSocketPacket request_;
  Timer download_timer_;
  const uint32_t download_delay_ms_;
  // The receivers of HM_REPORT_READY and HM_REPORT_FAILED read these through the addresses posted with them.
  std::string report_date_;
  std::string last_error_;
  std::string last_file_;
  bool on_demand_ = false;
  // The report that the current download saved, for the answer on demand.
  std::string saved_file_;
};

}  // namespace quorvel
