// The one file of the portable layers that knows its operating system.
#include "base/encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include "base/error.h"
#include "base/scope_exit.h"
#endif

namespace quorvel {
namespace {

#ifdef _WIN32

constexpr UINT kGbk = 936;
constexpr UINT kUtf8 = CP_UTF8;

std::wstring Decode(UINT code_page, std::string_view bytes) {
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(bytes.size(), L'\0');
  wide.resize(size == 0 ? 0 : MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), size));
  return wide;
}

std::string Encode(UINT code_page, std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  // Look-alike replacements could turn a harmless character into a separator or a quotation mark.
  const DWORD flags = code_page == kGbk ? WC_NO_BEST_FIT_CHARS : 0;
  std::string bytes(wide.size() * 3, '\0');
  bytes.resize(
      size == 0 ? 0
                : WideCharToMultiByte(code_page, flags, wide.data(), size, bytes.data(), size * 3, nullptr, nullptr));
  return bytes;
}

#else

constexpr const char* kGbk = "GBK";
constexpr const char* kUtf8 = "UTF-8";

template <typename To, typename From>
std::basic_string<To> Convert(const char* to, const char* from, std::basic_string_view<From> input) {
  const iconv_t converter = iconv_open(to, from);
  if (reinterpret_cast<intptr_t>(converter) == -1) throw Error("The system cannot convert GBK texts");
  const ScopeExit close([&] { iconv_close(converter); });

  std::basic_string<To> output(input.size() * 6, To{});
  char* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
  char* out = reinterpret_cast<char*>(output.data());
  size_t in_left = input.size() * sizeof(From);
  size_t out_left = output.size() * sizeof(To);
  // As on Windows: a byte that decodes to nothing becomes the replacement character, a character that has no bytes
  // becomes a question mark.
  constexpr To kReplacement = sizeof(To) > 1 ? static_cast<To>(0xFFFD) : static_cast<To>('?');
  while (in_left > 0 && iconv(converter, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) {
    output[output.size() - out_left / sizeof(To)] = kReplacement;
    out += sizeof(To);
    out_left -= sizeof(To);
    in += sizeof(From);
    in_left -= sizeof(From);
  }
  output.resize(output.size() - out_left / sizeof(To));
  return output;
}

std::wstring Decode(const char* charset, std::string_view bytes) {
  return Convert<wchar_t>("WCHAR_T", charset, bytes);
}

std::string Encode(const char* charset, std::wstring_view wide) {
  return Convert<char>(charset, "WCHAR_T", wide);
}

#endif

}  // namespace

std::wstring ToWide(std::string_view text) {
  return Decode(kGbk, text);
}

std::string FromWide(std::wstring_view wide) {
  return Encode(kGbk, wide);
}

bool FitsGbk(std::wstring_view wide) {
  return ToWide(FromWide(wide)) == wide;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  return Decode(kUtf8, utf8);
}

std::string WideToUtf8(std::wstring_view wide) {
  return Encode(kUtf8, wide);
}

std::string ToUtf8(std::string_view text) {
  return WideToUtf8(ToWide(text));
}

std::string FromUtf8(std::string_view utf8) {
  return FromWide(WideFromUtf8(utf8));
}

bool IsValidUtf8(std::string_view bytes) {
  return WideToUtf8(WideFromUtf8(bytes)) == bytes;
}

std::filesystem::path PathFromText(std::string_view text) {
#ifdef _WIN32
  return ToWide(text);
#else
  return ToUtf8(text);
#endif
}

std::string PathToText(const std::filesystem::path& path) {
#ifdef _WIN32
  return FromWide(path.native());
#else
  return FromUtf8(path.native());
#endif
}

}  // namespace quorvel
