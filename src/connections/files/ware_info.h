// The third step of the login sequence: keeps the ware-information files of the host's data directory equal to the
// file server's, by comparing MD5 digests with the server's "FileList.ini" and downloading what differs, and writes
// what it did to "Update.log".
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "core/interface_module.h"
#include "core/module_context.h"
#include "platform/unique_handle.h"

namespace quorvel {

class TFTP_WareInfo final : public TModuleObject<IChannelStatusSink, IPacketReceiver, ILoginStep, IModuleName> {
 public:
  explicit TFTP_WareInfo(TModuleContext& context);
  ~TFTP_WareInfo() override;

  // ILoginStep: blocks in short waits that let the thread's windows work, until the last file has come.
  bool Execute() override;
  bool IsNeeded() override;
  std::string GetLastError() override;
  std::string GetName() override { return "FTP.Login"; }
  // File packets, on whichever thread the channel delivers them.
  void OnPacket(TSocketPacket& packet) override;
  // A lost connection ends a download's wait.
  void OnStatus(TChannelStatus kind, const std::string& text) override;

  const std::filesystem::path& DataDir() const { return data_dir_; }
  // One line of "Update.log", with the time in front. Never fails.
  void WriteUpdateLog(const std::string& text) const;

 private:
  bool Update();
  bool CheckFileList();
  bool Download();
  // Asks for the changed files and waits for them.
  bool FetchFiles(const std::string& text);
  enum class TWaitResult { kDone, kFailed, kEnding };
  TWaitResult WaitForFiles();
  void SetLastError(std::string text);
  ITCPService& Channel() const { return *context_.WareParamChannel; }
  // Makes the packet a request of the sub-code, with the firm's values and the text.
  void FillRequest(TSocketPacket& request, uint8_t sub_code, const std::string& text) const;

  TModuleContext& context_;
  const std::filesystem::path data_dir_;
  UniqueKernelHandle done_event_;
  UniqueKernelHandle stop_event_;
  UniqueKernelHandle broken_event_;
  // The step's thread and the channel's both write it.
  mutable std::mutex mutex_;
  std::string last_error_;
  // Why the files of the running download could not be stored, one reason per file up to kMaxToldSaveFailures, and
  // how many could not.
  std::string save_failures_;
  size_t save_failure_count_ = 0;
  std::atomic<bool> downloading_ = false;
  std::atomic<bool> waiting_ = false;
};

}  // namespace quorvel
