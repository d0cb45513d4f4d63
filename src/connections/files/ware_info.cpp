#include "connections/files/ware_info.h"

#include <array>

#include "base/date_time.h"
#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "connections/files/file_filter.h"
#include "formats/file_bodies.h"
#include "formats/input_bounds.h"
#include "formats/packet_types.h"
#include "platform/md5.h"
#include "platform/system_error.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

constexpr std::string_view kFileList = "FileList.ini";
constexpr DWORD kWaitStepMs = 50;

// A file that cannot be read counts as changed: its download replaces it, or fails with the reason.
std::string DigestOf(const std::filesystem::path& path) {
  try {
    return Md5DigestOfFile(path);
  } catch (const Error&) {
    return {};
  }
}

UniqueKernelHandle AutoResetEvent() {
  UniqueKernelHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!event) ThrowSystemError("CreateEvent");
  return event;
}

}  // namespace

TFTP_WareInfo::TFTP_WareInfo(TModuleContext& context)
    : context_(context),
      data_dir_(context.Host->GetDataPath()),
      done_event_(AutoResetEvent()),
      stop_event_(AutoResetEvent()),
      broken_event_(AutoResetEvent()) {
  // A directory that cannot be made now fails the step later, with its reason.
  try {
    EnsureDirectory(data_dir_);
  } catch (const Error&) {
  }
}

TFTP_WareInfo::~TFTP_WareInfo() {
  SetEvent(stop_event_.Get());
}

bool TFTP_WareInfo::Execute() {
  // The host's login sequence calls this: whatever fails in it is the step's failure, with its reason.
  try {
    return Update();
  } catch (const std::exception& error) {
    SetLastError(context_.Texts.Format(S_Hint_UpdateData_Error, {error.what()}));
    return false;
  }
}

bool TFTP_WareInfo::Update() {
  IModuleHost& host = *context_.Host;
  host.ShowWaiting(context_.Texts.Text(S_Wait_LoginFTP_Hint), -1);
  if (!Channel().Connect(true)) {
    SetLastError(context_.Texts.Format(S_Wait_LoginFTP_Error, {Channel().GetLastError()}));
    return false;
  }
  host.ShowWaiting(context_.Texts.Text(S_Wait_UpdateData_Hint), -1);
  return CheckFileList();
}

bool TFTP_WareInfo::IsNeeded() {
  return context_.Host->GetSystemParams().LoginMode != LM_OFFLINE;
}

std::string TFTP_WareInfo::GetLastError() {
  const std::scoped_lock lock(mutex_);
  return last_error_;
}

void TFTP_WareInfo::SetLastError(std::string text) {
  const std::scoped_lock lock(mutex_);
  last_error_ = std::move(text);
}

void TFTP_WareInfo::FillRequest(TSocketPacket& request, uint8_t sub_code, const std::string& text) const {
  IModuleHost& host = *context_.Host;
  const std::string body = FileRequestBody(host.GetString(std::string(host_value::kFirmID)),
                                           host.GetString(std::string(host_value::kRandNum)), text);
  request.Init(body.size(), PT_FILE_UPDATE);
  request.SetSubCode(sub_code);
  request.Write(body);
}

bool TFTP_WareInfo::CheckFileList() {
  const std::filesystem::path list = data_dir_ / std::string(kFileList);
  TSocketPacket request;
  FillRequest(request, kFileListCheck, std::string(kFileList) + "=" + DigestOf(list));
  TSocketPacket reply;
  const auto fail = [&](std::string_view reason) {
    SetLastError(context_.Texts.Format(S_Hint_FileDownLoadUnSucceed, {reason}));
    return false;
  };
  if (!Channel().SendRequest(request, &reply)) return fail(Channel().GetLastError());
  // Without the server's list the ware data would go stale unnoticed, so a refusal or a list that cannot be stored
  // ends the step.
  if (!reply.IsResultOK()) return fail(reply.GetBodyText());
  if (reply.BodySize() > 0) {
    try {
      StorePacketFile(reply, list);
    } catch (const std::exception& error) {
      return fail(error.what());
    }
  }
  return Download();
}

bool TFTP_WareInfo::Download() {
  std::string text;
  TStringList names;
  for (const IniFile::Entry& entry : IniFile(data_dir_ / std::string(kFileList)).ReadSection("FileList")) {
    const std::string name = Trim(entry.Name);
    // The list comes from the server: a name that is no plain file name could make us hash any file of the machine.
    if (!IsPlainFileName(name)) {
      WriteUpdateLog("文件名[" + name + "]无效,不予下载.");
      continue;
    }
    const std::string digest = DigestOf(data_dir_ / PathFromText(name));
    if (SameText(digest, Trim(entry.Value))) continue;
    text += name + "=" + digest + "\r\n";
    names.push_back(name);
  }
  if (names.empty()) return true;
  WriteUpdateLog("准备下载文件:" + Join(names, ","));

  if (Channel().IsConnected()) Channel().Disconnect();
  if (!Channel().Connect(true)) {
    SetLastError(context_.Texts.Format(S_Hint_ConnectFTPUnSucceed, {Channel().GetLastError()}));
    return false;
  }

  TSocketPacket request;
  FillRequest(request, kFileDownload, text);
  for (const UniqueKernelHandle* event : {&done_event_, &broken_event_, &stop_event_}) ResetEvent(event->Get());
  {
    const std::scoped_lock lock(mutex_);
    save_failures_.clear();
    save_failure_count_ = 0;
  }
  downloading_ = true;
  bool result = false;
  try {
    Channel().SendPacket(request);
    SetLastError({});
    switch (WaitForFiles()) {
      case TWaitResult::kDone:
        result = true;
        break;
      case TWaitResult::kFailed:
        break;
      case TWaitResult::kEnding:
        // The application is closing: nobody will read a reason.
        return false;
    }
  } catch (const std::exception&) {
    SetLastError(context_.Texts.Text(S_Packet_SendError));
  }
  if (!result) SetLastError(context_.Texts.Format(S_Hint_UpdateData_Error, {GetLastError()}));
  return result;
}

TFTP_WareInfo::TWaitResult TFTP_WareInfo::WaitForFiles() {
  waiting_ = true;
  struct Done {
    std::atomic<bool>& waiting;
    ~Done() { waiting = false; }
  } done{waiting_};

  // The first event that is set counts, so the end marker wins over a lost connection.
  const std::array events{done_event_.Get(), broken_event_.Get(), stop_event_.Get()};
  for (int32_t count = Channel().GetSettings().TimeOut / 50; count >= 0;) {
    switch (WaitForMultipleObjects(events.size(), events.data(), FALSE, kWaitStepMs)) {
      case WAIT_OBJECT_0: {
        const std::scoped_lock lock(mutex_);
        if (save_failures_.empty()) return TWaitResult::kDone;
        last_error_ = save_failures_;
        if (save_failure_count_ > kMaxToldSaveFailures) {
          last_error_ += FormatText("<BR>另有%s个文件未能保存,详见Update.log",
                                    {std::to_string(save_failure_count_ - kMaxToldSaveFailures)});
        }
        return TWaitResult::kFailed;
      }
      case WAIT_OBJECT_0 + 1:
        SetLastError(context_.Texts.Text(S_Hint_Disconnect));
        return TWaitResult::kFailed;
      case WAIT_OBJECT_0 + 2:
        return TWaitResult::kFailed;
      case WAIT_TIMEOUT:
        if (Terminated()) return TWaitResult::kEnding;
        --count;
        ProcessMessages();
        if (count == 0) SetLastError(context_.Texts.Text(S_Hint_DownLoad_TimeOut));
        break;
      default:
        ThrowSystemError("WaitForMultipleObjects");
    }
  }
  return TWaitResult::kFailed;
}

void TFTP_WareInfo::OnPacket(TSocketPacket& packet) {
  if (!downloading_ || packet.GetPacketType() != PT_FILE_UPDATE) return;
  if (!packet.IsResultOK()) {
    const std::string reason = packet.GetBodyText();
    SetLastError(reason);
    WriteUpdateLog(reason);
    return;
  }
  const std::string name = FilePacketName(packet.BodyView());
  if (!IsPlainFileName(name)) {
    WriteUpdateLog("文件名[" + name + "]无效,未保存.");
  } else {
    try {
      StorePacketFile(packet, data_dir_ / PathFromText(name));
      WriteUpdateLog(FormatText("下载文件[%s]成功.", {name}));
    } catch (const std::exception& error) {
      // The trader reads the file and the cause too, so that he can free it and try again.
      const std::string failure = FormatText("下载文件[%s]失败:%s", {name, error.what()});
      WriteUpdateLog(failure);
      const std::scoped_lock lock(mutex_);
      // A server that sends failing files without end cannot grow the reason without end.
      if (++save_failure_count_ <= kMaxToldSaveFailures) {
        save_failures_ += (save_failures_.empty() ? "" : "<BR>") + failure;
      }
    }
  }
  if (packet.HeaderText() == kLastFileMarker) SetEvent(done_event_.Get());
}

void TFTP_WareInfo::OnStatus(TChannelStatus kind, const std::string&) {
  if (kind == CS_DISCONNECTED && waiting_) SetEvent(broken_event_.Get());
}

void TFTP_WareInfo::WriteUpdateLog(const std::string& text) const {
  quorvel::WriteUpdateLog(data_dir_, text);
}

}  // namespace quorvel
