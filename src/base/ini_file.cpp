/*
 * Reads and edits the settings of an INI text while keeping the lines it does not change as they
 * were stored. Parse splits the bytes into lines held in two forms, the stored bytes and a GBK
 * text; lookups read the text, and Save writes the stored bytes. Nothing is indexed: each read or
 * write scans the lines again through FindSection and FindKey. Writes change only memory until
 * Save replaces the file.
 */
#include "base/ini_file.h"

#include <algorithm>

#include "base/delimited_text.h"
#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"

namespace quorvel {
namespace {

// The section that the line opens, if it is a heading.
std::optional<std::string_view> HeadingOf(std::string_view line) {
  line = TrimView(line);
  if (!line.starts_with('[')) return std::nullopt;
  // A GBK character may have ']' (0x5D) as its second byte, so a plain byte search could end the
  // heading inside a character.
  const size_t end = FindChar(line, ']');
  if (end == std::string_view::npos) return std::nullopt;
  return TrimView(line.substr(1, end - 1));
}

// None for a comment and for a line without "="; a line "=value" sets the empty key.
std::optional<std::string_view> KeyOf(std::string_view line) {
  // No second byte of a GBK character is as low as '=' (0x3D), so a plain search is enough here.
  if (line.find('=') == std::string_view::npos) return std::nullopt;
  const std::string_view key = TrimView(LineName(line));
  if (key.starts_with(';')) return std::nullopt;
  return key;
}

// Blanks outside the quotes go, those inside stay: a value of " a " in quotes keeps both blanks. A
// lone quote mark is left as it is.
std::string Unwrapped(std::string_view value) {
  value = TrimView(value);
  const bool quoted = value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
  return std::string(quoted ? value.substr(1, value.size() - 2) : value);
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
  if (!FileExists(path_)) return;
  try {
    Parse(ReadWholeFile(path_));
  } catch (const Error& error) {
    // Kept for Save, which then refuses to replace a file whose contents were never loaded.
    read_error_ = error.what();
  }
}

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile file;
  file.Parse(bytes);
  return file;
}

bool IniFile::HasSection(std::string_view section) const {
  return FindSection(section).has_value();
}

TStringList IniFile::SectionNames() const {
  TStringList names;
  for (const Line& line : lines_) {
    if (const auto heading = HeadingOf(line.Text)) names.emplace_back(*heading);
  }
  return names;
}

std::vector<IniFile::Entry> IniFile::ReadSection(std::string_view section) const {
  std::vector<Entry> entries;
  const Range range = FindSection(section).value_or(Range{});
  for (size_t i = range.Begin; i < range.End; ++i) {
    const std::optional<std::string_view> key = KeyOf(lines_[i].Text);
    if (key && !key->empty()) entries.push_back({std::string(*key), Unwrapped(LineValue(lines_[i].Text))});
  }
  return entries;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
  const std::optional<std::string> value = ReadVerbatim(section, key);
  return value ? Unwrapped(*value) : std::string(fallback);
}

std::optional<std::string> IniFile::ReadVerbatim(std::string_view section, std::string_view key) const {
  const std::optional<size_t> position = FindKey(section, key);
  if (!position) return std::nullopt;
  return std::string(LineValue(lines_[*position].Text));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
  return ParseInt(ReadString(section, key)).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string text = FormatText("%s=%s", {key, value});
  // A line break in the value would become further lines, perhaps a heading, at the next parse.
  // Each becomes a blank.
  std::ranges::replace_if(
      text, [](char c) { return c == '\r' || c == '\n'; }, ' ');
  if (const std::optional<size_t> position = FindKey(section, key)) {
    lines_[*position] = MakeLine(text);
    return;
  }

  const std::optional<Range> range = FindSection(section);
  if (!range) lines_.push_back(MakeLine(FormatText("[%s]", {section})));
  // The new line goes before the blank lines that end the section: with the heading at 0, a key at
  // 1, a blank at 2 and the next heading at 3, end drops from 3 to 2. The heading itself is not
  // blank, so the walk stops there at the latest.
  size_t end = range ? range->End : lines_.size();
  while (IsBlankText(lines_[end - 1].Text)) --end;
  lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(end), MakeLine(text));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteInteger(section, key, value ? 1 : 0);
}

void IniFile::Save() const {
  if (!read_error_.empty()) throw Error(read_error_);
  // Parse took the mark off, so it must be put back for the next load to decode the lines as
  // UTF-8.
  std::string bytes(utf8_ ? kUtf8ByteOrderMark : "");
  for (const Line& line : lines_) bytes.append(line.Stored).append("\r\n");
  WriteFileAtomically(path_, bytes);
}

void IniFile::Parse(std::string_view bytes) {
  utf8_ = bytes.starts_with(kUtf8ByteOrderMark);
  if (utf8_) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  // Keeping the undecoded line lets characters that GBK lacks survive a save, though the text
  // shows question marks for them.
  for (const std::string& line : SplitLines(bytes)) lines_.push_back({line, utf8_ ? FromUtf8(line) : line});
}

IniFile::Line IniFile::MakeLine(const std::string& text) const {
  return {utf8_ ? ToUtf8(text) : text, text};
}

// The first heading that matches wins, so keys under a repeated heading are not found. The range
// starts after the heading and stops before the next one.
std::optional<IniFile::Range> IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto heading = HeadingOf(lines_[i].Text);
    if (!heading || !SameText(*heading, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !HeadingOf(lines_[end].Text)) ++end;
    return Range{i + 1, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniFile::FindKey(std::string_view section, std::string_view key) const {
  const Range range = FindSection(section).value_or(Range{});
  for (size_t i = range.Begin; i < range.End; ++i) {
    const std::optional<std::string_view> name = KeyOf(lines_[i].Text);
    if (name && SameText(*name, key)) return i;
  }
  return std::nullopt;
}

}  // namespace quorvel
