// Conversions between GBK texts and the outside: wide strings, UTF-8 and paths. None depends on the system's locale,
// and none fails: what has no counterpart becomes a question mark or a replacement character.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::wstring ToWide(std::string_view text);
std::string FromWide(std::wstring_view wide);

// Whether GBK holds the text: it comes back unchanged from GBK, where a character that GBK lacks would come back as
// a question mark.
bool FitsGbk(std::wstring_view wide);

std::wstring WideFromUtf8(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view utf8);
bool IsValidUtf8(std::string_view bytes);

// A path takes a narrow string for UTF-8, so a GBK text must never reach one in any other way than this.
std::filesystem::path PathFromText(std::string_view text);
std::string PathToText(const std::filesystem::path& path);

}  // namespace quorvel
