#include "formats/news_list.h"

#include <nlohmann/json.hpp>

#include "base/encoding.h"
#include "base/error.h"
#include "base/files.h"

namespace quorvel {
namespace {

// A value that is not a text is taken as none.
std::optional<std::string> TextOf(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string PercentEncoded(std::string_view text) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    if (IsUnreserved(c)) {
      encoded.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      encoded += {'%', kDigits[byte >> 4], kDigits[byte & 0xF]};
    }
  }
  return encoded;
}

}  // namespace

std::optional<std::vector<TNewsItem>> ParseNewsList(std::string_view body) {
  const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (!answer.is_object()) return std::nullopt;
  const auto status = TextOf(answer, "STATUS");
  if (!status || !SameText(*status, "0")) return std::nullopt;

  std::vector<TNewsItem> items;
  const auto datas = answer.find("DATAS");
  if (datas == answer.end() || !datas->is_array()) return items;
  if (datas->size() > kNewsListMaxItems) {
    throw Error(FormatText("公告列表有%s条,超过%s条,不予处理",
                           {std::to_string(datas->size()), std::to_string(kNewsListMaxItems)}));
  }
  items.reserve(datas->size());
  for (const nlohmann::json& element : *datas) {
    if (!element.is_object()) break;
    const auto key = TextOf(element, "KEYID");
    const auto title = TextOf(element, "TITLE");
    const auto date = TextOf(element, "OPTDATE");
    if (!key || !title || !date) break;
    // Only the title is shown: the key and the date stay the bytes that the server sent, as "News.dat" and the
    // page's address hold them.
    items.push_back({*key, FromUtf8(*title), *date});
  }
  return items;
}

std::string NewsDateCaption(std::string_view opt_date) {
  const auto part = [&](size_t from, size_t count) {
    return from < opt_date.size() ? opt_date.substr(from, count) : "";
  };
  return std::string(part(0, 4)) + "-" + std::string(part(4, 2)) + "-" + std::string(part(6, 2));
}

std::string NewsPageAddress(std::string_view root, std::string_view view_path, std::string_view key) {
  if (CountPlaceholders(view_path) > 2) throw Error(FormatText("公告页面地址[%s]的格式无效", {view_path}));
  const std::string encoded = PercentEncoded(key);
  return std::string(root) + FormatText(view_path, {encoded, encoded});
}

void TReadKeys::Load(const std::filesystem::path& file) {
  keys_.clear();
  folded_.clear();
  if (!FileExists(file)) return;
  for (std::string& line : SplitLines(ReadWholeFile(file))) {
    folded_.insert(UpperCase(line));
    keys_.push_back(std::move(line));
  }
}

void TReadKeys::Save(const std::filesystem::path& file) const {
  WriteFileAtomically(file, JoinLines(keys_));
}

bool TReadKeys::Contains(std::string_view key) const {
  return folded_.contains(UpperCase(key));
}

bool TReadKeys::Add(std::string_view key) {
  if (!folded_.insert(UpperCase(key)).second) return false;
  keys_.emplace_back(key);
  return true;
}

}  // namespace quorvel
