#include "connections/files/report.h"

#include <random>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/inflate.h"
#include "base/ini_file.h"
#include "connections/files/file_filter.h"
#include "formats/file_bodies.h"
#include "formats/input_bounds.h"
#include "formats/packet_types.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

constexpr std::string_view kToday = "ToDay";

uint32_t RandomDelayMs() {
  std::random_device random;
  return 1000 + std::uniform_int_distribution<uint32_t>(0, 1999)(random);
}

}  // namespace

TFTP_Report::TFTP_Report(TModuleContext& context)
    : context_(context),
      report_dir_(std::filesystem::temp_directory_path()),
      download_timer_([this] { OnDownloadTimer(); }),
      download_delay_ms_(RandomDelayMs()) {}

void TFTP_Report::OnCommand(TMessage& message) {
  if (message.Msg != HM_LOGIN_DONE) return;
  if (context_.Host->GetSystemParams().LoginMode == LM_OFFLINE) {
    download_timer_.Stop();
  } else {
    download_timer_.Start(download_delay_ms_);
  }
}

void TFTP_Report::OnDownloadTimer() {
  download_timer_.Stop();
  on_demand_ = false;
  // Nobody waits on a timer: whatever fails here is a failed report, announced as a refusal is.
  try {
    DownloadToday();
  } catch (const std::exception& error) {
    Failed(error.what());
  }
}

void TFTP_Report::DownloadToday() {
  IModuleHost& host = *context_.Host;
  report_date_ = host.GetString(std::string(host_value::kTDate));
  // The server may give the trader id, so it names a folder only when it is a plain name.
  const std::string trader = host.GetString(std::string(host_value::kTraderID));
  report_dir_ = std::filesystem::temp_directory_path();
  if (IsPlainFileName(trader)) report_dir_ /= PathFromText(trader);
  // A folder that cannot be made fails the report only when one is due.
  std::string folder_error;
  try {
    EnsureDirectory(report_dir_);
  } catch (const Error& error) {
    folder_error = error.what();
  }

  const IniFile defaults(host.GetUserPath() / "Default.ini");
  if (defaults.ReadString("Report", "LastDownLoad") == report_date_) return;
  if (!folder_error.empty()) {
    Failed(folder_error);
    return;
  }
  TDataInfo data;
  InitDataInfoString(data, report_date_);
  DownloadReport(std::string(kToday), data);
}

bool TFTP_Report::DownloadReport(const std::string& kind, TDataInfo& data) {
  on_demand_ = !SameText(kind, kToday);
  // Another module calls this, or the host: a failure reaches it as the answer of its way, never as an exception.
  try {
    return Download(kind, data);
  } catch (const std::exception& error) {
    if (on_demand_) {
      InitDataInfoString(data, context_.Texts.Format(S_DownLoad_Report_UnSucceed, {error.what()}));
    } else {
      Failed(error.what());
    }
    return false;
  }
}

bool TFTP_Report::Download(const std::string& kind, TDataInfo& data) {
  IModuleHost& host = *context_.Host;
  report_date_ = data.StrValue;
  const std::string body = ReportRequestBody(host.GetString(std::string(host_value::kFirmID)),
                                             host.GetString(std::string(host_value::kRandNum)), report_date_, kind);
  request_.Init(body.size(), PT_REPORT);
  request_.Write(body);

  if (!on_demand_) {
    Channel().Connect(false);
    return false;
  }

  last_error_.clear();
  saved_file_.clear();
  if (!Channel().Connect(true)) {
    InitDataInfoString(data, context_.Texts.Format(S_Wait_LoginFTP_Error, {Channel().GetLastError()}));
    return false;
  }
  // True only for a report that was saved: a reply that refused or could not be stored is a failure too.
  if (Channel().SendRequest(request_, nullptr) && !saved_file_.empty()) {
    InitDataInfoString(data, saved_file_);
    return true;
  }
  if (last_error_.empty()) last_error_ = Channel().GetLastError();
  InitDataInfoString(data, context_.Texts.Format(S_DownLoad_Report_UnSucceed, {last_error_}));
  return false;
}

void TFTP_Report::OnStatus(TChannelStatus kind, const std::string&) {
  if (on_demand_ || kind != CS_CONNECTED) return;
  if (Channel().IsConnected() && request_.GetPacketType() != 0) {
    // Sent once: a later connection must not send it again, also when this send fails.
    try {
      Channel().SendPacket(request_);
    } catch (const std::exception& error) {
      Failed(error.what());
    }
    request_.SetPacketType(0);
  }
}

void TFTP_Report::OnPacket(TSocketPacket& packet) {
  if (packet.GetPacketType() != PT_REPORT) return;
  if (!packet.IsResultOK()) {
    Failed(packet.GetBodyText());
    return;
  }
  const std::string name = Trim(CutAtNul(packet.HeaderText())) + ".xls";
  if (!IsPlainFileName(name) || name == ".xls") {
    Failed(FormatText("结算单文件名[%s]无效", {name}));
    return;
  }
  const std::filesystem::path file = report_dir_ / PathFromText(name);
  try {
    // The folder may have gone since the download began.
    EnsureDirectory(report_dir_);
    WriteFileAtomically(file, Inflate(packet.BodyView(), kMaxInflatedFile));
  } catch (const std::exception& error) {
    Failed(error.what());
    return;
  }
  ProcessMessages();
  saved_file_ = PathToText(file);
  files_.push_back(saved_file_);
  // Reports that the server sends without end are remembered only as the latest.
  if (files_.size() > kMaxReportFiles) files_.erase(files_.begin());
  if (!on_demand_) {
    last_file_ = saved_file_;
    context_.MessageHub->PostCode(HM_REPORT_READY, reinterpret_cast<WPARAM>(&last_file_), 0);
  }
}

void TFTP_Report::Failed(std::string reason) {
  last_error_ = std::move(reason);
  context_.Host->WriteLog(last_error_);
  if (!on_demand_) {
    context_.MessageHub->PostCode(HM_REPORT_FAILED, reinterpret_cast<WPARAM>(&report_date_),
                                  reinterpret_cast<LPARAM>(&last_error_));
  }
}

}  // namespace quorvel
