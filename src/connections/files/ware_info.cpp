#include "connections/files/ware_info.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "base/date_time.h"
#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/ini_file.h"
#include "base/numbers.h"
#include "base/text.h"
#include "connections/files/file_filter.h"
#include "core/background_job.h"
#include "formats/data_resource_manager.h"
#include "formats/file_bodies.h"
#include "formats/input_bounds.h"
#include "formats/packet_types.h"
#include "platform/md5.h"
#include "platform/system_error.h"
#include "platform/unique_handle.h"
#include "toolkit/message_loop.h"

namespace quorvel {
namespace {

constexpr std::string_view kFileList = "FileList.ini";
constexpr DWORD kWaitStepMs = 50;
// The most threads that hash the listed files side by side.
constexpr size_t kListReaders = 4;
// The most that each of them keeps for reading the next file.
constexpr size_t kKeptBuffer = size_t{1} * 1024 * 1024;

// A file that cannot be read counts as changed: its download replaces it, or fails with the reason.
std::string DigestOf(const std::filesystem::path& path) {
  try {
    return Md5DigestOfFile(path);
  } catch (const Error&) {
    return {};
  }
}

// A listed name is asked for only when the download can store it under that name: a plain file name inside the data
// directory (a name from the server could make us hash any file of the machine), whole in the file packet's 32 bytes
// (a cut name would store another file), not a draft's (which the next clearing removes), and not the same file as an
// earlier name of the list, as the file system compares names (two such names would take turns with its content at
// every login). Of such twins the first is kept, as the first of two equal names counts everywhere in the list.
bool CanBeAskedFor(const std::string& name, std::unordered_set<std::wstring>& taken) {
  if (!IsPlainFileName(name) || name.size() > kFilePacketName.Size || IsDraftName(PathFromText(name))) return false;
  std::wstring key = ToWide(name);
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()), key.data(),
                static_cast<int>(key.size()), nullptr, nullptr, 0);
  return taken.insert(std::move(key)).second;
}

// What the check read of a listed file: its digest and, for a block data file, its tables, both from one reading
// of the file.
struct TListedFile {
  std::string Digest;
  std::optional<TDataResourceManager> Tables;
};

// The list as the check read it, and each of its files; a worker fills them while the windows go on answering.
struct TListedFiles {
  std::filesystem::path Dir;
  std::vector<IniFile::Entry> Entries;
  std::vector<TListedFile> Files;  // by entry; a name that is no plain file name has an empty one
  std::vector<size_t> Changed;     // the entries asked for
  std::shared_ptr<const TDataResourceManager> Tables;
};

// The whole file into the front of `buffer`, read straight into it, each piece hashed while it is fresh in the cache:
// the digest, and the bytes up to `length`. The buffer is kept from file to file, so that reading many files takes
// memory from the system seldom. None when the file cannot be read.
std::optional<std::string> ReadAndHash(const std::filesystem::path& path, std::string& buffer, size_t& length) {
  const HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
  const UniqueKernelHandle file(opened);
  constexpr size_t kPiece = size_t{64} * 1024;
  bool failed = false;
  length = 0;
  std::string digest = Md5DigestOfPieces([&](const auto& add) {
    for (;;) {
      if (buffer.size() < length + kPiece) buffer.resize(std::max(buffer.size() * 2, length + kPiece));
      DWORD read = 0;
      if (!ReadFile(file.Get(), buffer.data() + length, kPiece, &read, nullptr)) {
        failed = true;
        return;
      }
      if (read == 0) return;
      add(std::string_view(buffer.data() + length, read));
      length += read;
    }
  });
  if (failed) return std::nullopt;
  return digest;
}

// `buffer` is the caller's, kept from file to file.
TListedFile ReadListedFile(const std::filesystem::path& dir, const std::string& name, std::string& buffer) {
  TListedFile file;
  if (!IsPlainFileName(name)) return file;
  const std::filesystem::path path = dir / PathFromText(name);
  if (!IsDataFileName(name)) {
    file.Digest = DigestOf(path);
    return file;
  }
  TDataResourceManager& tables = file.Tables.emplace(WriteDebugText);
  // A missing file has the digest of empty input, and one that cannot be read none, so that both count as changed.
  std::error_code unknown;
  if (!FileExists(path)) {
    file.Digest = Md5Digest({});
  } else if (const uintmax_t size = std::filesystem::file_size(path, unknown); !unknown && size > kDataFileMaxBytes) {
    // Hashed in pieces, and refused as tables with the reason.
    file.Digest = DigestOf(path);
    tables.LoadFile(path);
  } else if (size_t length = 0; std::optional<std::string> digest = ReadAndHash(path, buffer, length)) {
    file.Digest = std::move(*digest);
    tables.LoadBytes(std::string_view(buffer.data(), length), path);
  }
  // The buffer of a large file is not kept for the small ones after it.
  if (buffer.size() > kKeptBuffer) std::string().swap(buffer);
  return file;
}

// Hashes every listed file. False when the application ends first.
bool ReadListedFiles(const std::shared_ptr<TListedFiles>& listed) {
  return RunWhileAnswering([listed](const std::atomic<bool>& stop) {
    listed->Files.resize(listed->Entries.size());
    // Hashing costs the processor more than reading costs the disk, so a few threads take the files in turn.
    std::atomic<size_t> next = 0;
    std::mutex mutex;
    std::exception_ptr failure;
    const auto read = [&] {
      try {
        std::string buffer;
        for (size_t i = 0; !stop && (i = next++) < listed->Entries.size();) {
          listed->Files[i] = ReadListedFile(listed->Dir, Trim(listed->Entries[i].Name), buffer);
        }
      } catch (...) {
        const std::scoped_lock lock(mutex);
        if (!failure) failure = std::current_exception();
        next = listed->Entries.size();
      }
    };
    {
      std::vector<std::jthread> helpers;
      const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kListReaders);
      try {
        while (helpers.size() + 1 < count) helpers.emplace_back(read);
      } catch (const std::system_error&) {
        // A helper that cannot start leaves its share to the others.
      }
      read();
    }
    if (failure) std::rethrow_exception(failure);
  });
}

// Reads the tables of the downloaded files anew and hands the tables of the whole list, in its order, to the news
// and the auction data.
void PublishTables(const std::shared_ptr<TListedFiles>& listed, TWareTables& shared) {
  const bool done = RunWhileAnswering([listed](const std::atomic<bool>& stop) {
    std::string buffer;
    for (const size_t changed : listed->Changed) {
      if (stop) return;
      if (listed->Files[changed].Tables) {
        listed->Files[changed] = ReadListedFile(listed->Dir, Trim(listed->Entries[changed].Name), buffer);
      }
    }
    auto tables = std::make_shared<TDataResourceManager>(WriteDebugText);
    for (TListedFile& file : listed->Files) {
      if (file.Tables) tables->Merge(std::move(*file.Tables));
    }
    listed->Tables = std::move(tables);
  });
  if (done) shared.Publish(listed->Tables);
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
  // What a killed run, or another client's, left in the folder goes before it is used; a folder of many files is
  // looked through beside the user-interface thread.
  if (!RunWhileAnswering([dir = data_dir_](const std::atomic<bool>&) { ClearDrafts(dir); })) return false;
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
  const auto listed = std::make_shared<TListedFiles>();
  listed->Dir = data_dir_;
  try {
    // A long list takes a while to read, beside the user-interface thread too.
    const bool read = RunWhileAnswering(
        [listed](const std::atomic<bool>&) { listed->Entries = ReadFileList(listed->Dir / std::string(kFileList)); });
    if (!read) return false;
  } catch (const Error& error) {
    // Refused whole, and told once: the step fails with the same words.
    context_.Host->WriteLog(error.what());
    WriteUpdateLog(error.what());
    throw;
  }
  if (!ReadListedFiles(listed)) return false;

  std::string text;
  TStringList names;
  std::unordered_set<std::wstring> taken;
  for (size_t i = 0; i < listed->Entries.size(); ++i) {
    const IniFile::Entry& entry = listed->Entries[i];
    const std::string name = Trim(entry.Name);
    if (!CanBeAskedFor(name, taken)) {
      WriteUpdateLog("文件名[" + name + "]无效,不予下载.");
      continue;
    }
    const std::string& digest = listed->Files[i].Digest;
    if (SameText(digest, Trim(entry.Value))) continue;
    text += name + "=" + digest + "\r\n";
    names.push_back(name);
    listed->Changed.push_back(i);
  }
  if (names.empty()) {
    PublishTables(listed, context_.WareTables);
    return true;
  }
  WriteUpdateLog("准备下载文件:" + Join(names, ","));
  const bool result = FetchFiles(text);
  // The tables are those of the files as the download left them, whatever became of it.
  if (!Terminated()) PublishTables(listed, context_.WareTables);
  return result;
}

bool TFTP_WareInfo::FetchFiles(const std::string& text) {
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
