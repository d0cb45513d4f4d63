#include "platform/system_error.h"

#include <array>

#include "base/encoding.h"
#include "base/error.h"
#include "base/text.h"

namespace quorvel {

std::string SystemErrorText(DWORD code) {
  std::array<wchar_t, 512> buffer{};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer.data(), buffer.size(), nullptr);
  const std::string text = Trim(FromWide({buffer.data(), length}));
  return FormatText("%s(%s)", {text.empty() ? "系统错误" : text, std::to_string(code)});
}

void ThrowSystemError(std::string_view action, DWORD code) {
  throw Error(FormatText("%s: %s", {action, SystemErrorText(code)}));
}

void WriteDebugText(std::string_view text) {
  OutputDebugStringW(ToWide(text).c_str());
}

}  // namespace quorvel
