#include "host/trace.h"

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/text.h"
#include "platform/system_error.h"

namespace quorvel {

Trace::Trace(const std::filesystem::path& path)
    : file_(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (file_.Get() == INVALID_HANDLE_VALUE) {
    file_.Release();
    ThrowSystemError(FormatText("无法写入跟踪文件 %s", {PathToText(path)}));
  }
}

bool NamesPassword(std::string_view name) {
  return FindText(name, "password", Case::kIgnore) != std::string_view::npos;
}

void Trace::Value(std::string_view name, std::string_view text) {
  const std::string shown = NamesPassword(name) ? "***" : std::string(text);
  Line("value", FormatText("%s=%s", {name, shown}));
}

void Trace::Code(uint32_t code) {
  Line("code", ToHex(std::string{static_cast<char>(code >> 8), static_cast<char>(code)}));
}

void Trace::Packet(std::string_view channel, uint16_t type, std::string_view body) {
  // Every packet of a flood passes here: without a file, nothing is made of it.
  if (!file_) return;
  Line("packet",
       FormatText("%s %s %s",
                  {channel, ToHex(std::string{static_cast<char>(type >> 8), static_cast<char>(type)}), ToHex(body)}));
}

void Trace::Line(std::string_view kind, std::string_view text) {
  if (!file_) return;
  std::string line(kind);
  line += ' ';
  for (const char c : ToUtf8(text)) {
    if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  line += '\n';
  const std::scoped_lock lock(mutex_);
  DWORD written = 0;
  WriteFile(file_.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace quorvel
