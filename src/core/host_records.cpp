#include "core/host_records.h"

#include "base/delimited_text.h"

namespace quorvel {

void InitDataInfoString(TDataInfo& data, std::string_view text) {
  data = TDataInfo{};
  data.Kinds = data_kind::kText;
  data.StrValue = text;
}

void InitDataInfoPointer(TDataInfo& data, const void* pointer) {
  data = TDataInfo{};
  data.Kinds = data_kind::kPointer;
  data.PtrValue = pointer;
}

std::string TranslateWord(const TWordDictionary& dictionary, std::string_view word) {
  if (std::optional<std::string> translation = FindValue(dictionary.Words, word);
      translation && !IsBlankText(*translation)) {
    return std::move(*translation);
  }
  std::string result(word);
  for (const std::string& line : dictionary.Replacements) {
    result = ReplaceAll(result, TrimView(LineName(line)), TrimView(LineValue(line)), Case::kIgnore);
  }
  return result;
}

}  // namespace quorvel
