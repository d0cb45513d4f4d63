// INI files. Names match in any letter case, and the first section or key of a name counts; a line "=value" is the
// entry of the empty key. A file that begins with the UTF-8 byte-order mark is UTF-8 and any other is GBK; callers
// always see GBK.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace quorvel {

class IniFile {
 public:
  struct Entry {
    std::string Name;
    std::string Value;
  };

  // A file that is missing or cannot be read has no sections.
  explicit IniFile(std::filesystem::path path);
  static IniFile FromBytes(std::string_view bytes);

  bool HasSection(std::string_view section) const;
  TStringList SectionNames() const;
  // The entries with a name: the empty key is read only by asking for it.
  std::vector<Entry> ReadSection(std::string_view section) const;

  // The value without the blanks around it, and then without a pair of quotation marks around it.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  // Everything after the "=", as it stands.
  std::optional<std::string> ReadVerbatim(std::string_view section, std::string_view key) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  // A number, true unless it is 0. The words "True" and "False" give the fallback.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // These change one line in memory and keep all others. Line breaks in a value become blanks.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // Replaces the file atomically. Throws when that fails, or when there is a file that could not be read before.
  void Save() const;

 private:
  struct Line {
    std::string Stored;  // In the file's encoding, so that what GBK lacks survives a write.
    std::string Text;
  };
  // The positions of the lines between a section's heading and the next one.
  struct Range {
    size_t Begin;
    size_t End;
  };

  IniFile() = default;
  void Parse(std::string_view bytes);
  Line MakeLine(const std::string& text) const;
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<size_t> FindKey(std::string_view section, std::string_view key) const;

  std::filesystem::path path_;
  std::vector<Line> lines_;
  std::string read_error_;
  bool utf8_ = false;
};

}  // namespace quorvel
