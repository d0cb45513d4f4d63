#include "platform/system_error.h"

#include <array>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"

namespace quorvel {

std::string SystemErrorText(DWORD code) {
  // The system's descriptions come in the system's language, which is not the trader's everywhere.
  if (const std::string_view words = WindowsCauseWords(code); !words.empty()) return std::string(words);
  std::array<wchar_t, 512> buffer{};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer.data(), buffer.size(), nullptr);
  const std::string text = Trim(FromWide({buffer.data(), length}));
  const std::string number = std::to_string(code);
  return text.empty() ? FormatText(file_cause::kUnknown, {number}) : FormatText("%s(%s)", {text, number});
}

void ThrowSystemError(std::string_view action, DWORD code) {
  throw Error(FormatText("%s: %s", {action, SystemErrorText(code)}));
}

void WriteDebugText(std::string_view text) {
  OutputDebugStringW(ToWide(text).c_str());
}

}  // namespace quorvel
