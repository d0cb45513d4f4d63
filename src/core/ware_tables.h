// The block tables of the data directory, read once for each login and shared by everyone who looks a table up:
// the ware-file update hands over what it read while it checked the files, and the news and the auction data find
// their tables here instead of reading every listed file again. A load runs on a worker thread; the tables of the
// last finished load stay until the next one is done, and a reader that still holds them keeps them alive. Readers
// only read, and each table has one reader (a table's row index is built on first use, unlocked).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "core/host_interfaces.h"
#include "formats/data_resource_manager.h"

namespace quorvel {

class TWareTables {
 public:
  using TTables = std::shared_ptr<const TDataResourceManager>;

  TWareTables();

  // The tables of the last finished load, or none yet. Called on the user-interface thread: a list that the last
  // load refused is told here, once, in the host's log.
  TTables Current(IModuleHost& host);
  // Tables that the caller loaded, in place of the current ones.
  void Publish(TTables tables);
  // Starts loading the directory's listed files on a worker, unless a load runs already.
  void StartLoad(const std::filesystem::path& dir);
  // Starts a load as StartLoad does and waits for it while this thread handles its messages. The new tables, or
  // none when the application ends first.
  TTables LoadWhileAnswering(IModuleHost& host, const std::filesystem::path& dir);
  // The same without handling messages, for a caller that must not be entered again while it waits. A login that
  // checked its files has published their tables before anyone asks, so this is only the way of a login without
  // that check.
  TTables LoadAndWait(IModuleHost& host, const std::filesystem::path& dir);

 private:
  struct TShared;
  std::shared_ptr<TShared> shared_;
};

}  // namespace quorvel
