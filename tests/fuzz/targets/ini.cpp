// INI files: every value reads without harm, and a value written reads back as it was, line breaks made blanks.
#include "base/ini_file.h"
#include "fuzz_input.h"

using namespace quorvel;

namespace {

// Names that the module writes: letters, digits and points.
bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file, then a section, a key and a value to write.
  const std::vector<std::string_view> pieces = InputPieces(InputBytes(data, size));
  IniFile file = IniFile::FromBytes(pieces[0]);
  for (const std::string& section : file.SectionNames()) {
    FUZZ_CHECK(file.HasSection(section));
    for (const IniFile::Entry& entry : file.ReadSection(section)) {
      file.ReadString(section, entry.Name);
      FUZZ_CHECK(file.ReadVerbatim(section, entry.Name).has_value());
      file.ReadInteger(section, entry.Name, 0);
      file.ReadBool(section, entry.Name, false);
    }
  }

  if (pieces.size() < 4 || !IsPlainName(pieces[1]) || !IsPlainName(pieces[2])) return 0;
  std::string expected(pieces[3]);
  for (char& c : expected) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  file.WriteString(pieces[1], pieces[2], pieces[3]);
  FUZZ_CHECK(file.ReadVerbatim(pieces[1], pieces[2]) == expected);
  return 0;
}
