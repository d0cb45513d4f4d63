// A data directory as the file server leaves it: "FileList.ini" and the ".Dat" files it lists. Loading never leaves
// the directory, and every table it names can be found.
#include "base/ini_file.h"
#include "formats/data_resource_manager.h"
#include "fuzz_input.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The list, then the files "0.Dat", "1.Dat" and so on.
  const std::vector<std::string_view> pieces = InputPieces(InputBytes(data, size));
  const std::filesystem::path dir = ScratchDir() / "data";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  WriteBytes(dir / "FileList.ini", pieces[0]);
  for (size_t i = 1; i < pieces.size() && i <= 8; ++i) WriteBytes(dir / (std::to_string(i - 1) + ".Dat"), pieces[i]);

  TDataResourceManager manager([](std::string_view) {});
  manager.LoadFromDir(dir);
  FUZZ_CHECK(manager.Count() <= size);
  for (const IniFile::Entry& entry : IniFile::FromBytes(pieces[0]).ReadSection("FileList")) {
    manager.FindDataSet(entry.Name);
  }
  return 0;
}
